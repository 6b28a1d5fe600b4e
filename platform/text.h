#pragma once
// Names and interface texts are single-byte Windows-1252 text. These convert
// them for display (UTF-8) and back, and into file-system names.

#include <string>

std::string cp1252ToUtf8(const std::string& cp1252);

// Converts UTF-8 to Windows-1252; false (and `cp1252` unchanged) when a
// character has no Windows-1252 byte or the input is not valid UTF-8.
bool utf8ToCp1252(const std::string& utf8, std::string& cp1252);

// A Windows-1252 name as a file-system name on this platform (UTF-8).
std::string toFileSystemName(const std::string& cp1252);

// Whether `name` is an ASCII letter or "_", then ASCII letters, digits and "_"
// only: the names that assemblers take as labels and C as identifiers.
bool isPlainIdentifier(const std::string& name);
