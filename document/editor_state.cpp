/*
 * Holds the global editor state; resetting assigns a fresh EditorState.
 */
#include "document/editor_state.h"

EditorState gEditor;

void resetEditorState()
{
    gEditor = EditorState{};
}
