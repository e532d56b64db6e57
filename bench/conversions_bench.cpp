/*
 * Measures the throughput of kova's notation, hex and GBK conversions with Google Benchmark. Each
 * input is built once, on first use, from a seeded command text or from random bytes, and is cut
 * or padded to exactly 1 MiB, so every bytes-per-second figure rests on the same input size. The
 * derived inputs chain: the source's hex form feeds CheckHexText, its compacted form feeds the hex
 * decoders, its byte form feeds the GBK decoder, and that decoded text feeds the encoder.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "text/Gbk.h"
#include "text/stringoperation.h"

namespace {

// The length that every benchmark input ends up with.
constexpr std::size_t kSize = 1 << 20;

// Label-printer command text: ASCII commands, control escapes, line breaks and
// Chinese text; twice the measured size so every derived input can be cut to it.
const std::string& Source()
{
    static const std::string text = [] {
        // A fixed seed keeps the text identical from run to run, so the figures stay comparable.
        std::mt19937 engine(1);
        std::string s;
        while (s.size() < 2 * kSize) {
            s += "<\\x02>L\r\nD11\r\n1911A0801000020";
            // engine() % 12 puts 0 to 11 copies of the four-byte pair into each round.
            for (auto k = engine() % 12; k > 0; --k)
                s += "\xB1\xEA\xC7\xA9"; // 标签
            s += "P/N 12345<\\x0d>\r\nQ0001<\\x1B>E\r\n";
        }
        return s;
    }();
    return text;
}

// Cut to 1 MiB without splitting a UTF-8 character; a cut GBK pair or hex
// group is just another input the conversions must take.
std::string Cut(std::string s, bool utf8 = false)
{
    std::size_t end = kSize;
    // Steps back from byte kSize while it is a continuation byte (10xxxxxx), so the cut never
    // keeps part of a character. If a three-byte character starts at byte 1048575, then byte
    // 1048576 is a continuation, end becomes 1048575, and the whole character is dropped.
    while (utf8 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    // Pads with spaces back to exactly kSize, so a cut on a UTF-8 boundary still yields 1 MiB.
    s.resize(kSize, ' ');
    return s;
}

const std::string& CommandText()
{
    static const std::string text = Cut(Source());
    return text;
}

const std::string& RandomBytes()
{
    static const std::string bytes = [] {
        std::mt19937 engine(2);
        std::string s(kSize, '\0');
        for (char& c : s)
            c = static_cast<char>(engine() & 0xFF);
        return s;
    }();
    return bytes;
}

const std::string& HexView()
{
    // The source's hex form, cut to 1 MiB without compacting, is the input that CheckHexText has
    // to compact.
    static const std::string hex = Cut(kova::NotationToHex(Source(), kSize * 2));
    return hex;
}

const std::string& CompactHex()
{
    static const std::string compact = [] {
        std::string c;
        // CheckHexText writes its compacted form into c, and that compact hex is the input to the
        // hex decoders.
        kova::CheckHexText(kova::NotationToHex(Source(), kSize * 2), c);
        return Cut(c);
    }();
    return compact;
}

const std::string& GbkText()
{
    static const std::string text = Cut(kova::NotationToBytes(Source(), kSize * 2));
    return text;
}

const std::string& Utf8Text()
{
    // Decodes the GBK bytes that were already cut, then cuts again on a UTF-8 boundary, because
    // the decoded text has its own length.
    static const std::string text = Cut(kova::GbkToUtf8(GbkText()), true);
    return text;
}

template <typename Convert> void Run(benchmark::State& state, const std::string& input, Convert convert)
{
    // DoNotOptimize keeps each result, so the call is not dropped as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(convert(input));
    // Iterations times input size, so the report shows bytes per second of input.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void NotationToBytes(benchmark::State& state)
{
    Run(state, CommandText(), [](const std::string& s) { return kova::NotationToBytes(s, s.size()); });
}
void BytesToNotation(benchmark::State& state)
{
    Run(state, RandomBytes(), [](const std::string& s) { return kova::BytesToNotation(s, s.size()); });
}
void HexToBytes(benchmark::State& state)
{
    Run(state, CompactHex(), [](const std::string& s) { return kova::HexToBytes(s, s.size()); });
}
void BytesToHex(benchmark::State& state)
{
    Run(state, RandomBytes(), [](const std::string& s) { return kova::BytesToHex(s, s.size()); });
}
void CheckHexText(benchmark::State& state)
{
    Run(state, HexView(), [](const std::string& s) {
        std::string compact;
        kova::CheckHexText(s, compact);
        return compact;
    });
}
void NotationToHex(benchmark::State& state)
{
    Run(state, CommandText(), [](const std::string& s) { return kova::NotationToHex(s, s.size()); });
}
void HexToNotation(benchmark::State& state)
{
    Run(state, CompactHex(), [](const std::string& s) { return kova::HexToNotation(s, s.size()); });
}
void GbkDecode(benchmark::State& state)
{
    Run(state, GbkText(), [](const std::string& s) { return kova::GbkToUtf8(s); });
}
void GbkDecodeRandomBytes(benchmark::State& state)
{
    // Random bytes give the decoder sequences that GbkText never holds.
    Run(state, RandomBytes(), [](const std::string& s) { return kova::GbkToUtf8(s); });
}
void GbkEncode(benchmark::State& state)
{
    std::string gbk;
    std::string error;
    // A trial conversion outside the timed loop. On failure the error is reported, and the loop
    // below then runs no iterations.
    if (!kova::Utf8ToGbk(Utf8Text(), gbk, error))
        state.SkipWithError(error.c_str());
    Run(state, Utf8Text(), [](const std::string& s) {
        std::string out;
        std::string message;
        kova::Utf8ToGbk(s, out, message);
        return out;
    });
}

} // namespace

// The benchmarks run in this order, and BENCHMARK_MAIN supplies main and its command-line
// handling.
BENCHMARK(NotationToBytes);
BENCHMARK(BytesToNotation);
BENCHMARK(HexToBytes);
BENCHMARK(BytesToHex);
BENCHMARK(CheckHexText);
BENCHMARK(NotationToHex);
BENCHMARK(HexToNotation);
BENCHMARK(GbkDecode);
BENCHMARK(GbkDecodeRandomBytes);
BENCHMARK(GbkEncode);

BENCHMARK_MAIN();
