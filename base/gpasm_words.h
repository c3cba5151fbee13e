// The words gpasm reads as its own in a PIC18 source, whatever their case:
// its directives, the operators of its expressions, and the special
// instructions it takes beside the PIC18's own. No label or name may be one
// of them (gputils' manual, "Directives" and "Special macros"; each checked
// by assembling it as a label with gpasm 1.4).
#pragma once

#include <array>
#include <string_view>

namespace p18dis {

inline constexpr auto kGpasmDirectives = std::to_array<std::string_view>({
    "ACCESS_OVR", "BADRAM",    "BANKISEL",  "BANKSEL",   "CBLOCK",    "CODE",     "CODE_PACK",  "CONFIG",   "CONSTANT",
    "DA",         "DATA",      "DB",        "DE",        "DT",        "DTM",      "DW",         "ELSE",     "END",
    "ENDC",       "ENDIF",     "ENDM",      "ENDW",      "EQU",       "ERROR",    "ERRORLEVEL", "EXITM",    "EXPAND",
    "EXTERN",     "FILL",      "GLOBAL",    "IDATA",     "IDATA_ACS", "IDLOCS",   "IF",         "IFDEF",    "IFNDEF",
    "INCLUDE",    "LIST",      "LOCAL",     "MACRO",     "MESSG",     "NOEXPAND", "NOLIST",     "ORG",      "PAGE",
    "PAGESEL",    "PAGESELW",  "PROCESSOR", "RADIX",     "RES",       "SET",      "SPACE",      "SUBTITLE", "TITLE",
    "UDATA",      "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "VARIABLE",  "WHILE",    "__BADRAM",   "__CONFIG", "__IDLOCS",
    "__MAXRAM",   "__MAXROM",  "__BADROM",
});

// Operators of gpasm's expressions that are words.
inline constexpr auto kGpasmOperators = std::to_array<std::string_view>({"HIGH", "LOW", "UPPER"});

// The special instructions of the mid-range cores that gpasm takes in a
// PIC18 source too, as it assembles them to the PIC18's own.
inline constexpr auto kGpasmSpecialInstructions = std::to_array<std::string_view>({
    "CLRC",
    "CLRDC",
    "CLRZ",
    "SETC",
    "SETDC",
    "SETZ",
    "SKPC",
    "SKPDC",
    "SKPNC",
    "SKPNDC",
    "SKPNZ",
    "SKPZ",
});

}  // namespace p18dis
