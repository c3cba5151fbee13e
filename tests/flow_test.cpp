#include "analysis/flow.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analysis/analyse.h"

namespace p18dis {
namespace {

struct Words {
  std::uint32_t address;
  std::vector<std::uint16_t> words;
};

struct FlowCase {
  const char* name;
  std::vector<Words> image;
  std::vector<std::uint32_t> reached;  // the word addresses of the items reached
  std::vector<std::uint32_t> entries;
};

std::ostream& operator<<(std::ostream& out, const FlowCase& c) { return out << c.name; }

class FlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowTest, ReachesWhatRunsFromTheVectors) {
  MemoryImage image;
  for (const Words& stretch : GetParam().image) {
    std::uint32_t address = stretch.address;
    for (const std::uint16_t word : stretch.words) {
      image.Put(2 * address, static_cast<std::uint8_t>(word & 0xFF));
      image.Put(2 * address + 1, static_cast<std::uint8_t>(word >> 8));
      ++address;
    }
  }
  const Program program = Analyse(image, *Part::WithDeviceData("18F452"));
  std::vector<std::uint32_t> reached, entries;
  for (const ProgramItem& item : program.items) {
    if (item.reached) reached.push_back(item.Address().Value());
    if (item.entry) entries.push_back(item.Address().Value());
  }
  EXPECT_EQ(reached, GetParam().reached);
  EXPECT_EQ(entries, GetParam().entries);
}

// MOVLW 2Ah, RETURN, and the words that stand for each kind of flow.
constexpr std::uint16_t kMovlw = 0x0E2A, kReturn = 0x0012, kRetlw = 0x0C41;

INSTANTIATE_TEST_SUITE_P(
    Flows, FlowTest,
    ::testing::Values(
        FlowCase{"FallsThroughToAReturn", {{0, {kMovlw, kReturn, kMovlw}}}, {0, 1}, {0}},
        // An interrupt vector is one where code of its own starts: not where the
        // code before it runs on (interrupt priorities off), nor on data.
        FlowCase{"TheHighPriorityCodeRunsThroughTheLowVector",
                 {{0,
                   {0xEF10, 0xF000 /* GOTO 0010h */, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw,
                    kMovlw, kMovlw, kMovlw, 0x0011 /* RETFIE FAST */}},
                  {0x10, {kReturn}}},
                 {0, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC, 0xD, 0x10},
                 {0, 4}},
        FlowCase{"TheResetCodeRunsThroughBothVectors",
                 {{0,
                   {kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw, kMovlw,
                    kMovlw, kReturn}}},
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC, 0xD},
                 {0}},
        FlowCase{"DataAtTheLowVector",
                 {{0, {0xEF10, 0xF000 /* GOTO 0010h */}},
                  {0xC, {0x0112, 0x0200 /* a USB device descriptor */}},
                  {0x10, {kReturn}}},
                 {0, 0x10},
                 {0}},
        FlowCase{"BothInterruptVectors",
                 {{0, {0xEF10, 0xF000 /* GOTO 0010h */, kMovlw, kMovlw, 0x0011 /* RETFIE FAST */}},
                  {0xC, {0x0010 /* RETFIE */}},
                  {0x10, {kReturn}}},
                 {0, 4, 0xC, 0x10},
                 {0, 4, 0xC}},
        FlowCase{"ASkipPassesOverATwoWordInstructionWhole",
                 {{0, {0xB0D8 /* BTFSC STATUS,C */, 0xEF20, 0xF000 /* GOTO 0020h */, kReturn}}, {0x20, {kReturn}}},
                 {0, 1, 3, 0x20},
                 {0}},
        FlowCase{"ACallReturnsToTheNextInstruction",
                 {{0, {0xEC20, 0xF000 /* CALL 0020h */, 0xD820 /* RCALL 0023h */, kReturn}},
                  {0x20, {kReturn}},
                  {0x23, {kReturn}}},
                 {0, 2, 3, 0x20, 0x23},
                 {0, 0x20, 0x23}},
        FlowCase{"ABranchGoesBothWays", {{0, {0xE001 /* BZ +1 */, kReturn, kMovlw, kReturn}}}, {0, 1, 2, 3}, {0}},
        // The code from 0 reaches 0004h, which is then no interrupt vector.
        FlowCase{"AComputedJumpReachesItsTable",
                 {{0, {0x26F9 /* ADDWF PCL,F */, 0xD002 /* BRA +2 */, kRetlw, kRetlw, kMovlw, kReturn}}},
                 {0, 1, 2, 3, 4, 5},
                 {0}},
        FlowCase{
            "TheTableEndsAtTheFirstOtherWord", {{0, {0x6EF9 /* MOVWF PCL */, kRetlw, kMovlw, kReturn}}}, {0, 1}, {0}},
        FlowCase{"WhatIsNoInstructionStopsTheFlow", {{0, {kMovlw, 0x0001, kMovlw}}}, {0, 1}, {0}},
        FlowCase{"AWordThatRunsAsANopDoesNot", {{0, {0xF000, kReturn}}}, {0, 1}, {0}},
        FlowCase{"AnApplicationAboveABootloader",
                 {{0x400, {kMovlw, kReturn}}, {0x40C, {kReturn}}},
                 {0x400, 0x401, 0x40C},
                 {0x400, 0x40C}},
        FlowCase{"NothingReachesATargetWithinAnInstruction", {{0, {0xEF01, 0xF000 /* GOTO 0001h */}}}, {0}, {0}},
        FlowCase{"AComputedGotoReachesItsTable",
                 {{0, {0xEF10, 0xF000 /* GOTO 0010h */}},
                  {0x10, {0x6EF9 /* MOVWF PCL */, 0xEF20, 0xF000 /* GOTO 0020h */, 0xEF22, 0xF000 /* GOTO 0022h */}},
                  {0x20, {kReturn, kMovlw, kReturn}}},
                 {0, 0x10, 0x11, 0x13, 0x20, 0x22},
                 {0}},
        // C18 calls through a pointer so, with constants where the pointer is known.
        FlowCase{"AJumpThroughPclathAndPclatu",
                 {{0, {0xEF10, 0xF000 /* GOTO 0010h */}},
                  {0x10,
                   {0x0E00, 0x6EFB /* MOVWF PCLATU */, 0x0E00, 0x6EFA /* MOVWF PCLATH */, 0x0E40,
                    0x6EF9 /* MOVWF PCL: to byte 40h */}},
                  {0x20, {kMovlw, kReturn}}},
                 {0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x20, 0x21},
                 {0, 0x20}},
        // XC8 calls through a pointer so: the return goes where the pushed address says.
        FlowCase{"ACallThroughTheTopOfTheStack",
                 {{0, {0xEF10, 0xF000 /* GOTO 0010h */}},
                  {0x10,
                   {0x0005 /* PUSH */, 0x0E40, 0x6EFD /* MOVWF TOSL */, 0x0E00, 0x6EFE /* MOVWF TOSH */, 0x0E00,
                    0x6EFF /* MOVWF TOSU */, kReturn}},
                  {0x20, {kMovlw, kReturn}}},
                 {0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20, 0x21},
                 {0, 0x20}},
        // A constant that a branch target lies between is not known there.
        FlowCase{
            "ConstantsEndWithStraightLineCode",
            {{0, {0xEF10, 0xF000 /* GOTO 0010h */}},
             {0x10, {0x0E00, 0x6EFA /* MOVWF PCLATH */, 0x0E40, 0xE001 /* BZ +1 */, 0x0E00, 0x6EF9 /* MOVWF PCL */}},
             {0x20, {kReturn}}},
            {0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
            {0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace p18dis
