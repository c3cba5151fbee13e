#include "bench/hex_images.h"

#include <random>
#include <vector>

#include "decoder/opcode_table.h"

namespace p18dis::bench {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Writes records with their checksums, CR LF after each as Windows toolchains do.
class RecordWriter {
 public:
  explicit RecordWriter(const TextOutput& output) : output_(output) {}

  void Record(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
    line_.clear();
    line_ += ':';
    std::uint8_t sum = 0;
    const auto put = [&](std::uint8_t byte) {
      line_ += kDigits[byte >> 4];
      line_ += kDigits[byte & 0xF];
      sum = static_cast<std::uint8_t>(sum + byte);
    };
    put(static_cast<std::uint8_t>(data.size()));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address & 0xFF));
    put(type);
    for (const std::uint8_t byte : data) put(byte);
    put(static_cast<std::uint8_t>(-sum));
    line_ += "\r\n";
    output_(line_);
  }

  // A data record of program words, low byte first.
  void Words(std::uint16_t address, const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> data;
    for (const std::uint16_t word : words) {
      data.push_back(static_cast<std::uint8_t>(word & 0xFF));
      data.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    Record(0x00, address, data);
  }

  void ExtendedLinearAddress(std::uint16_t upper) {
    Record(0x04, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper & 0xFF)});
  }
  void End() { Record(0x01, 0, {}); }

 private:
  const TextOutput& output_;
  std::string line_;
};

// mt19937's output is fixed by the standard; the distributions are not, so
// words are taken straight from its bits.
class RandomWords {
 public:
  std::uint16_t Next() { return static_cast<std::uint16_t>(engine_() >> 16); }
  std::uint16_t NextOneWordInstruction() {
    for (;;) {
      const std::uint16_t word = Next();
      if (!FindOpcode(word).change.startsTwoWord) return word;
    }
  }

 private:
  std::mt19937 engine_{18'452};
};

constexpr int kWordsPerRecord = 8;

}  // namespace

void FullImage(const TextOutput& output) {
  RecordWriter writer(output);
  RandomWords random;
  for (std::uint32_t half = 0; half < 2; ++half) {
    writer.ExtendedLinearAddress(static_cast<std::uint16_t>(half));
    for (std::uint32_t address = 0; address < 0x10000; address += 2 * kWordsPerRecord) {
      std::vector<std::uint16_t> words(kWordsPerRecord);
      for (auto& word : words) word = random.Next();
      writer.Words(static_cast<std::uint16_t>(address), words);
    }
  }
  writer.End();
}

void StressImage(std::uint64_t megabytes, const TextOutput& output) {
  RecordWriter writer(output);
  RandomWords random;
  // A record of 16 data bytes takes 45 characters with its CR LF.
  const std::uint64_t records = megabytes * 1024 * 1024 / 45;
  for (std::uint64_t record = 0; record < records; ++record) {
    std::vector<std::uint16_t> words(kWordsPerRecord);
    for (auto& word : words) word = random.Next();
    writer.Words(static_cast<std::uint16_t>(record * 2 * kWordsPerRecord), words);
  }
  writer.End();
}

void LinesImage(std::uint64_t lines, const TextOutput& output) {
  RecordWriter writer(output);
  RandomWords random;
  for (std::uint64_t first = 0; first < lines; first += kWordsPerRecord) {
    std::vector<std::uint16_t> words(std::min<std::uint64_t>(kWordsPerRecord, lines - first));
    for (auto& word : words) word = random.NextOneWordInstruction();
    writer.Words(static_cast<std::uint16_t>(first * 2), words);
  }
  writer.End();
}

std::string Collect(const std::function<void(const TextOutput&)>& generate) {
  std::string text;
  generate([&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace p18dis::bench
