#include "bench/hex_images.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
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
  void ExtendedSegmentAddress(std::uint16_t segment) {
    Record(0x02, 0, {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment & 0xFF)});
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
  explicit RandomWords(std::uint32_t seed = 18'452) : engine_(seed) {}
  std::uint16_t Next() { return static_cast<std::uint16_t>(engine_() >> 16); }
  // A number from 0 to `bound` - 1, from the engine's bits alone.
  std::uint32_t Below(std::uint32_t bound) { return engine_() % bound; }
  std::uint16_t NextOneWordInstruction() {
    for (;;) {
      const std::uint16_t word = Next();
      if (FactsOf(FindOpcode(word).operands).words == 1) return word;
    }
  }

 private:
  std::mt19937 engine_;
};

constexpr int kWordsPerRecord = 8;

}  // namespace

void FullImage(const TextOutput& output) { ProgramImage(128, output); }

void WordsImage(const std::vector<std::uint16_t>& words, const TextOutput& output) {
  RecordWriter writer(output);
  for (std::size_t first = 0; first < words.size(); first += kWordsPerRecord) {
    const std::uint32_t address = static_cast<std::uint32_t>(2 * first);
    if (address % 0x10000 == 0) writer.ExtendedLinearAddress(static_cast<std::uint16_t>(address >> 16));
    const auto end = words.begin() + static_cast<std::ptrdiff_t>(std::min(words.size(), first + kWordsPerRecord));
    writer.Words(static_cast<std::uint16_t>(address),
                 std::vector<std::uint16_t>(words.begin() + static_cast<std::ptrdiff_t>(first), end));
  }
  writer.End();
}

void ProgramImage(std::uint32_t kilobytes, const TextOutput& output) {
  RecordWriter writer(output);
  RandomWords random;
  for (std::uint32_t address = 0; address < kilobytes * 1024; address += 2 * kWordsPerRecord) {
    if (address % 0x10000 == 0) writer.ExtendedLinearAddress(static_cast<std::uint16_t>(address >> 16));
    std::vector<std::uint16_t> words(kWordsPerRecord);
    for (auto& word : words) word = random.Next();
    writer.Words(static_cast<std::uint16_t>(address), words);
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

namespace {

// Bytes to be placed at `address`, and how their records say where.
struct Block {
  std::uint32_t address;
  std::vector<std::uint8_t> bytes;
  bool segmented = false;  // extended segment (02) records instead of linear (04)
};

std::vector<std::uint8_t> LittleEndian(const std::vector<std::uint16_t>& words) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

// Program words at word address 0: each kind of two-word instruction with
// a good second word and with bad ones, branches of every reach, words
// that are no instruction, random words, and a first word the text ends on.
std::vector<std::uint16_t> ProgramStart(RandomWords& random) {
  std::vector<std::uint16_t> words = {
      0xD7FB,                          // BRA to -4, below address 0
      0xEF10, 0xF000,                  // GOTO 0010h
      0xEC01, 0xF001,                  // CALL 0101h, the second word of the GOTO at 0100h
      0xE07F,                          // BZ 0085h, past this block
      0xC123, 0xF456,                  // MOVFF
      0xC123, 0x0E2A,                  // MOVFF whose second word is none, then a MOVLW
      0xC000, 0xFFF9,                  // MOVFF to PCL, which gpasm refuses
      0xEE12, 0xF034,                  // LFSR
      0xEE12, 0xF134,                  // LFSR with bits 11..8 of its second word set
      0xEE3F, 0xF0FF,                  // LFSR of FSR3
      0xEE00, 0x1200,                  // LFSR whose second word is none
      0xEF10, 0x0E2A,                  // GOTO whose second word is none
      0xED20, 0xF000,                  // CALL 0020h, FAST
      0xEC12, 0x1234,                  // CALL whose second word is none
      0xEFFF, 0xFFFF,                  // GOTO FFFFFh, past the image
      0xF123, 0x0001, 0xEE40, 0xFFFF,  // no instructions
      0xE0FA,                          // BZ back into this block
      0xD000,                          // BRA to the next word
  };
  while (words.size() < 0x40) words.push_back(random.Next());
  words.push_back(0xEC05);  // CALL without its second word: the block ends
  return words;
}

// Program words at word address 0100h: a GOTO whose second word a branch
// lands in, and random words.
std::vector<std::uint16_t> ProgramMiddle(RandomWords& random) {
  std::vector<std::uint16_t> words = {0xEF00, 0xF002, 0xD7FE /* BRA 0101h */, 0xD6FC /* BRA 0000h */};
  for (int i = 0; i < 28; ++i) words.push_back(random.Next());
  return words;
}

std::vector<std::uint8_t> RandomBytes(RandomWords& random, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random.Next());
  return bytes;
}

}  // namespace

void MixedImage(std::uint32_t seed, const TextOutput& output) {
  RandomWords random(seed);
  std::vector<std::uint16_t> far(24);
  for (auto& word : far) word = random.Next();
  const std::vector<Block> blocks = {
      {0x000000, LittleEndian(ProgramStart(random))},
      {0x000200, LittleEndian(ProgramMiddle(random))},
      {0x000801, RandomBytes(random, 7)},  // from an odd address, an odd count: lone bytes at both ends
      {0x012340, LittleEndian(far)},
      {0x020010, RandomBytes(random, 16), true},
      {0x200000, RandomBytes(random, 4)},
      {0x200005, RandomBytes(random, 1)},
      {0x250001, RandomBytes(random, 3)},
      {0x300001, RandomBytes(random, 2)},
      {0x300005, RandomBytes(random, 1)},
      {0x30000D, RandomBytes(random, 1)},
      {0x3FFFFF, RandomBytes(random, 1)},
      {0xF00001, RandomBytes(random, 4)},
      {0xF00010, RandomBytes(random, 1)},
  };

  // Every record with the address record it needs, in an order of the seed's.
  std::vector<std::pair<Block, std::vector<std::uint8_t>>> records;
  for (const Block& block : blocks) {
    for (std::size_t at = 0; at < block.bytes.size();) {
      const std::size_t count = std::min<std::size_t>(1 + random.Below(16), block.bytes.size() - at);
      Block record{block.address + static_cast<std::uint32_t>(at), {}, block.segmented};
      records.emplace_back(record,
                           std::vector<std::uint8_t>(block.bytes.begin() + at, block.bytes.begin() + at + count));
      at += count;
    }
  }
  for (std::size_t i = records.size(); i > 1; --i) std::swap(records[i - 1], records[random.Below(i)]);

  RecordWriter writer(output);
  const auto write = [&](const Block& where, const std::vector<std::uint8_t>& data) {
    if (where.segmented) {
      writer.ExtendedSegmentAddress(static_cast<std::uint16_t>((where.address & ~0xFFFFu) >> 4));
    } else {
      writer.ExtendedLinearAddress(static_cast<std::uint16_t>(where.address >> 16));
    }
    writer.Record(0x00, static_cast<std::uint16_t>(where.address & 0xFFFF), data);
  };
  // Bytes that later records write again, and a record that overwrites part of another.
  write({0x000004, {}}, RandomBytes(random, 12));
  for (const auto& [where, data] : records) write(where, data);
  write({0x000230, {}}, RandomBytes(random, 5));
  writer.End();
}

std::string Collect(const std::function<void(const TextOutput&)>& generate) {
  std::string text;
  generate([&](std::string_view piece) { text += piece; });
  return text;
}

void DeviceFile(std::uint32_t kilobytes, const TextOutput& output) {
  const auto hex = [](std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return std::string(text);
  };
  output(
      "<?xml version='1.0' encoding='UTF-8' standalone='no'?>\n"
      "<edc:PIC xmlns:edc=\"http://crownking/edc\" edc:arch=\"18xxxx\" edc:name=\"PIC18F57Q99\">\n"
      "  <edc:InstructionSet edc:instructionsetid=\"cpu_pic18f_v6\"/>\n  <edc:InterruptList>\n");
  for (std::uint32_t irq = 0; irq < 128; ++irq) {
    output("    <edc:Interrupt edc:cname=\"INT" + std::to_string(irq) + "\" edc:desc=\"Interrupt number " +
           std::to_string(irq) + "\" edc:irq=\"" + std::to_string(irq) + "\"/>\n");
  }
  output(
      "  </edc:InterruptList>\n  <edc:ProgramSpace>\n"
      "    <edc:CodeSector edc:beginaddr=\"0x0\" edc:endaddr=\"0x20000\"/>\n"
      "    <edc:ConfigFuseSector edc:beginaddr=\"0x300000\" edc:endaddr=\"0x300024\">\n");
  // A third of the size in configuration bytes, each a field of every value of its byte.
  std::uint64_t written = 0;
  std::uint32_t byte = 0;
  for (; byte < 0x24 && written < kilobytes * 1024ull / 3; ++byte) {
    std::string text = "      <edc:DCRDef edc:cname=\"CONFIG" + std::to_string(byte + 1) +
                       "\" edc:default=\"0xFF\" edc:_addr=\"" + hex(0x300000 + byte) +
                       "\">\n        <edc:DCRModeList>\n          <edc:DCRMode edc:id=\"DS.0\">\n" +
                       "            <edc:DCRFieldDef edc:cname=\"FIELD" + std::to_string(byte) +
                       "\" edc:desc=\"A field\" edc:mask=\"0xff\" edc:nzwidth=\"0x8\">\n";
    for (std::uint32_t value = 0; value < 256; ++value) {
      text += "              <edc:DCRFieldSemantic edc:cname=\"h" + std::to_string(value) +
              "\" edc:desc=\"The field holds " + hex(value) + "\" edc:when=\"(field &amp; 0xff) == " + hex(value) +
              "\"/>\n";
    }
    text +=
        "            </edc:DCRFieldDef>\n          </edc:DCRMode>\n        </edc:DCRModeList>\n      </edc:DCRDef>\n";
    written += text.size();
    output(text);
  }
  output(
      "    </edc:ConfigFuseSector>\n  </edc:ProgramSpace>\n  <edc:DataSpace>\n    <edc:RegardlessOfMode>\n"
      "      <edc:SFRDataSector edc:beginaddr=\"0x0\" edc:endaddr=\"0x4000\">\n");
  // The rest in registers, from 300h up to 3FFFh at most.
  for (std::uint32_t address = 0x300; address < 0x4000 && written < kilobytes * 1024ull; ++address) {
    const std::string name = "R" + std::to_string(address);
    std::string text = "        <edc:SFRDef edc:cname=\"" + name + "\" edc:nzwidth=\"8\" edc:_addr=\"" + hex(address) +
                       "\">\n          <edc:SFRModeList>\n            <edc:SFRMode edc:id=\"DS.0\">\n";
    for (std::uint32_t bit = 0; bit < 8; ++bit) {
      text += "              <edc:SFRFieldDef edc:cname=\"" + name + "B" + std::to_string(bit) +
              "\" edc:mask=\"0x1\" edc:nzwidth=\"0x1\"/>\n";
    }
    text +=
        "            </edc:SFRMode>\n            <edc:SFRMode edc:id=\"LT.0\">\n"
        "              <edc:SFRFieldDef edc:cname=\"" +
        name +
        "F\" edc:mask=\"0xff\" edc:nzwidth=\"0x8\"/>\n"
        "            </edc:SFRMode>\n          </edc:SFRModeList>\n        </edc:SFRDef>\n";
    written += text.size();
    output(text);
  }
  output(
      "      </edc:SFRDataSector>\n    </edc:RegardlessOfMode>\n    <edc:TraditionalModeOnly>\n"
      "      <edc:GPRDataSector edc:beginaddr=\"0x500\" edc:endaddr=\"0x560\" edc:regionid=\"accessram\"/>\n"
      "    </edc:TraditionalModeOnly>\n  </edc:DataSpace>\n</edc:PIC>\n");
}

}  // namespace p18dis::bench
