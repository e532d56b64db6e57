#pragma once
// Reading and saving the files of the send area: whole files, raw bytes.
#include <string>
#include <string_view>

#include "platform/Prompt.h"

namespace kova {

// The "*.txt" filter rule: filterIndex 0 lower-cases the file name (not its
// folders) and appends ".txt" unless the name already ends so; any other
// filter leaves the path as typed.
std::string ApplyTxtFilter(const std::string& path, int filterIndex);

// Replaces the file with exactly these bytes through a temporary file in the
// same folder, fsync and rename, so a failed save never truncates an existing
// file; the new file keeps the old one's owner, group and mode. A file with
// other hard links, or one whose owner and group a new file could not get,
// is written in place instead, after a copy of its old bytes (named in the
// error if the write fails). A symbolic link is written through to its
// target; a read-only or non-regular file is refused. On failure error =
// "<path>: <reason>".
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);

// On failure error = "<path>: <reason>" and bytes is empty. Only a regular
// file is read: a FIFO, a device or a folder is refused at once.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// A descriptor open for reading a regular file, or -1 with error set.
int OpenRegularFile(const std::string& path, std::string& error);

// Why a file could not be written here, or empty: checked before the printer
// is asked for anything. Symbolic links are followed, as a save follows them.
std::string CheckOutputFile(const std::string& path);

// Writes and, on failure, shows "保存文件失败" and the reason. Returns success.
bool SaveBytesReporting(const std::string& path, std::string_view bytes, Prompt& prompt);

} // namespace kova
