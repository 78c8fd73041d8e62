#pragma once

#include <string>
#include <string_view>

// What the import library can read, asked of it without reading any file: for the window's
// file dialogs and drops, which only need to know which names to offer or accept.

// Whether the import library reads files of this name's extension (".geo" is ours, not its).
bool meshImportReads(std::string_view name);
// The extensions it reads, as "*.obj;*.stl;...".
std::string meshImportExtensions();
