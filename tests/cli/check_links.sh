#!/usr/bin/env bash
# The converter is the core alone: no toolkit, sound or display library among
# its shared libraries, and none of the shell's dialogs, sounds or test hooks
# among its symbols.
set -euo pipefail
cli=$1
status=0
libraries=$(ldd "$cli")
if grep -Ei 'sdl|qt[0-9]|libx11|libxcb|wayland|pulse|asound' <<<"$libraries"; then
    echo "tessellor-cli links a GUI or sound library" >&2
    status=1
fi
symbols=$(nm -C "$cli")
for name in messageBox saveFileDialog openFileDialog playDing startUiScript injectWriteFailureAfter initGui; do
    if grep -E "\b$name\(" <<<"$symbols"; then
        echo "tessellor-cli holds $name" >&2
        status=1
    fi
done
exit $status
