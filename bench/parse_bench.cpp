// ParseDecimal against std::from_chars on the same texts, in three corpora: short entries,
// texts of 17 to 20 digits, and texts of 254 characters. Read the ratio of each pair within
// one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "complex/parse_decimal.hpp"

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

void RunParseDecimal(benchmark::State& state, const Corpus& corpus) {
  for (auto _ : state) {
    for (const std::string& text : corpus) benchmark::DoNotOptimize(zsolve::ParseDecimal(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus.size()));
}

void RunFromChars(benchmark::State& state, const Corpus& corpus) {
  for (auto _ : state) {
    for (const std::string& text : corpus) {
      double value = 0.0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus.size()));
}

void BM_ParseDecimal_Short(benchmark::State& state) {
  RunParseDecimal(state, Short());
}
void BM_FromChars_Short(benchmark::State& state) {
  RunFromChars(state, Short());
}
void BM_ParseDecimal_17To20Digits(benchmark::State& state) {
  RunParseDecimal(state, Long17To20());
}
void BM_FromChars_17To20Digits(benchmark::State& state) {
  RunFromChars(state, Long17To20());
}
void BM_ParseDecimal_254Chars(benchmark::State& state) {
  RunParseDecimal(state, Long254());
}
void BM_FromChars_254Chars(benchmark::State& state) {
  RunFromChars(state, Long254());
}

BENCHMARK(BM_ParseDecimal_Short);
BENCHMARK(BM_FromChars_Short);
BENCHMARK(BM_ParseDecimal_17To20Digits);
BENCHMARK(BM_FromChars_17To20Digits);
BENCHMARK(BM_ParseDecimal_254Chars);
BENCHMARK(BM_FromChars_254Chars);

}  // namespace

BENCHMARK_MAIN();
