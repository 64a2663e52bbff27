// ParseDecimal against std::from_chars on the same texts, in three corpora: short entries,
// texts of 17 to 20 digits, and texts of 254 characters. Both are timed in each iteration, and
// the ratio comes from one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "complex/parse_decimal.hpp"
#include "timed_in_turn.hpp"

namespace {

using Corpus = std::vector<std::string>;

Corpus ShortEntries() {
  return {"2",   "-1.5",  "0.25", "123456.75", "3.14159", "10", "-7",    "0.1",
          "2.5", "-0.75", "100",  "42",        "1.125",   "-3", "0.001", "-12.5"};
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
  if (digits[0] == '0') digits[0] = '7';
  return digits;
}

// A point somewhere among the digits (or none), and a "-" on every other text.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a range, its lower end first
Corpus RandomTexts(std::size_t minDigits, std::size_t maxDigits, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Corpus corpus;
  for (int i = 0; i < 64; ++i) {
    const std::size_t count = minDigits + random() % (maxDigits - minDigits + 1);
    const std::string digits = RandomDigits(random, count);
    const std::size_t point = random() % (count + 1);
    std::string text = i % 2 == 1 ? "-" : "";
    text.append(digits, 0, point);
    if (point < count) text.append(".").append(digits, point);
    corpus.push_back(text);
  }
  return corpus;
}

const Corpus& Short() {
  static const Corpus corpus = ShortEntries();
  return corpus;
}
const Corpus& Long17To20() {
  static const Corpus corpus = RandomTexts(17, 20, 17);
  return corpus;
}
// 253 or 254 digits; with the point and the sign, no text is longer than 254 characters.
const Corpus& Long254() {
  static Corpus corpus = [] {
    Corpus texts = RandomTexts(254, 254, 254);
    for (std::string& text : texts) text.resize(254);
    return texts;
  }();
  return corpus;
}

void ParseAll(const Corpus& corpus) {
  for (const std::string& text : corpus) benchmark::DoNotOptimize(zsolve::ParseDecimal(text));
}

void FromCharsAll(const Corpus& corpus) {
  for (const std::string& text : corpus) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}

// Both in turn within each iteration, so that a busy machine slows them alike; the counters
// are the time per text of each and their ratio.
void RunPair(benchmark::State& state, const Corpus& corpus) {
  const auto [parseSeconds, fromCharsSeconds] = zsolve::bench::SecondsInTurn(
      state, [&] { ParseAll(corpus); }, [&] { FromCharsAll(corpus); });
  const double count = static_cast<double>(state.iterations()) * static_cast<double>(corpus.size());
  state.counters["parse_ns"] = parseSeconds / count * 1e9;
  state.counters["from_chars_ns"] = fromCharsSeconds / count * 1e9;
  state.counters["ratio"] = parseSeconds / fromCharsSeconds;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus.size()));
}

void BM_Short(benchmark::State& state) {
  RunPair(state, Short());
}
void BM_17To20Digits(benchmark::State& state) {
  RunPair(state, Long17To20());
}
void BM_254Chars(benchmark::State& state) {
  RunPair(state, Long254());
}

BENCHMARK(BM_Short)->UseManualTime();
BENCHMARK(BM_17To20Digits)->UseManualTime();
BENCHMARK(BM_254Chars)->UseManualTime();

// Speed bought with a wrong last bit would not count: up to 19 significant digits, where
// both must give the nearest double, the two have to agree on every text measured.
std::size_t SignificantDigits(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t i = text.find_first_of("123456789"); i < text.size(); ++i) {
    count += text[i] != '.';
  }
  return count;
}

bool AgreesWithFromChars(const Corpus& corpus) {
  for (const std::string& text : corpus) {
    if (SignificantDigits(text) > 19) continue;
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    if (zsolve::ParseDecimal(text) != expected) {
      // The benchmark fails either way; nothing is left to do when stderr fails too.
      (void)std::fprintf(stderr, "ParseDecimal and from_chars differ on %s\n", text.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!AgreesWithFromChars(Short()) || !AgreesWithFromChars(Long17To20())) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
