#pragma once

#include <string>
#include <string_view>

namespace kova {

// GBK (Windows code page 936) bytes to UTF-8. Lossless for every byte string:
// a byte that starts no valid character (FF, a lead byte without a valid
// trail, a lead at the end) comes out as U+F700 + byte (U+F781..U+F7FF),
// which Utf8ToGbk turns back into that byte.
std::string GbkToUtf8(std::string_view gbk);

// How many bytes the character at `at` takes as GbkToUtf8 reads it: 2 for a
// valid double-byte pair, else 1. Every character decodes to one code point.
std::size_t GbkCharLength(std::string_view gbk, std::size_t at);

// GBK text for a screen: UTF-8 with every control byte, CR and LF included,
// and every byte that is no character (80h, FFh, a lead byte without its
// partner) in the command text's notation ("<\x1B>", "<\xFF>"), so that a
// line stays one line, a terminal is never driven by it, nothing shows as a
// box, and a shown command can be pasted back.
std::string VisibleGbk(std::string_view gbk);

// A printer's reply for a message box: as VisibleGbk, but its line breaks
// and tabs lay it out, and it ends at its first zero byte.
std::string ReadableReply(std::string_view reply);

// UTF-8 to GBK bytes. Never substitutes: on a character GBK cannot encode, or
// malformed UTF-8, returns false with `gbk` empty and `error` saying why.
// A stand-in U+F781..U+F7FF is refused where its byte would pair with the next
// byte, so whatever succeeds decodes back to the same text. Clears `error` on
// success.
bool Utf8ToGbk(std::string_view utf8, std::string& gbk, std::string& error);

// Lone LF (not preceded by CR) becomes CR LF, as an edit control delivers line
// breaks; existing CR LF untouched.
std::string LfToCrLf(std::string_view text);

} // namespace kova
