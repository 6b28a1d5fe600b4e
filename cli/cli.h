#pragma once
// tessellor-cli: converts ".map" files to Z80 source, C arrays, raw bytes, PNG
// pictures and TMX maps (and TMX maps back), checks them for the build,
// compares and reports on them, makes empty ones, resizes them and reads
// pictures drawn with the tile sheet back into maps, through the same reader,
// exporter and renderer as the editor. Never prompts, never plays a sound.

// Runs one command line; returns the exit status: 0 done, 1 the work failed
// (reported on standard error), 2 wrong usage; diff ends as cmp does.
int runCli(int argc, char** argv);
