#include "decoder/register_names.h"

#include <array>
#include <string_view>

#include "base/text_format.h"

namespace p18dis {
namespace {

// Data addresses F80h..FFFh in address order; addresses without a register
// of their own carry a placeholder.
// Sixteen addresses to a pair of lines.
// clang-format off
constexpr std::array<std::string_view, 128> kAccessBankRegisters = {
    // F80h
    "PORTA", "PORTB", "PORTC", "PORTD", "PORTE", "SFR F85h", "SFR F86h", "SFR F87h",
    "SFR F88h", "LATA", "LATB", "LATC", "LATD", "LATE", "SFR F8Eh", "SFR F8Fh",
    // F90h
    "SFR F90h", "SFR F91h", "TRISA", "TRISB", "TRISC", "TRISD", "TRISE", "SFR F97h",
    "SFR F98h", "SFR F99h", "SFR F9Ah", "SFR F9Bh", "SFR F9Ch", "PIE1", "PIR1", "IPR1",
    // FA0h
    "PIE2", "PIR2", "IPR2", "SFR FA3h", "SFR FA4h", "SFR FA5h", "EECON1", "EECON2",
    "EEDATA", "EEADR", "SFR FAAh", "RCSTA", "TXSTA", "TXREG", "RCREG", "SPBRG",
    // FB0h
    "SFR FB0h", "T3CON", "TMR3L", "TMR3H", "SFR FB4h", "SFR FB5h", "SFR FB6h", "SFR FB7h",
    "SFR FB8h", "SFR FB9h", "CCP2CON", "CCPR2L", "CCPR2H", "CCP1CON", "CCPR1L", "CCPR1H",
    // FC0h
    "SFR FC0h", "ADCON1", "ADCON0", "ADRESL", "ADRESH", "SSPCON2", "SSPCON1", "SSPSTAT",
    "SSPADD", "SSPBUF", "T2CON", "PR2", "TMR2", "T1CON", "TMR1L", "TMR1H",
    // FD0h
    "RCON", "WDTCON", "LVDCON", "OSCCON", "SFR FD4h", "T0CON", "TMR0L", "TMR0H",
    "STATUS", "FSR2L", "FSR2H", "PLUSW2", "PREINC2", "POSTDEC2", "POSTINC2", "INDF2",
    // FE0h
    "BSR", "FSR1L", "FSR1H", "PLUSW1", "PREINC1", "POSTDEC1", "POSTINC1", "INDF1",
    "WREG", "FSR0L", "FSR0H", "PLUSW0", "PREINC0", "POSTDEC0", "POSTINC0", "INDF0",
    // FF0h
    "INTCON3", "INTCON2", "INTCON", "PRODL", "PRODH", "TABLAT", "TBLPTRL", "TBLPTRH",
    "TBLPTRU", "PCL", "PCLATH", "PCLATU", "STKPTR", "TOSL", "TOSH", "TOSU",
};
// clang-format on

struct NamedBits {
  std::uint32_t operand;  // access bit and file address, as in bits 8..0 of a word
  std::array<std::string_view, 8> bits;
};

constexpr std::array<NamedBits, 4> kNamedBits = {{
    {0x0D8, {"C", "DC", "Z", "OV", "N", "5", "6", "7"}},                               // STATUS
    {0x0F2, {"RBIF", "INT0IF", "TMR0IF", "RBIE", "INT0IE", "TMR0IE", "PEIE", "GIE"}},  // INTCON
    {0x0F1, {"RBIP", "1", "TMR0IP", "3", "INTEDG2", "INTEDG1", "INTEDG0", "RBPU"}},    // INTCON2
    {0x0F0, {"INT1IF", "INT2IF", "2", "INT1IE", "INT2IE", "5", "INT1IP", "INT2IP"}},   // INTCON3
}};

constexpr std::uint32_t kAccessBankStart = 0xF80;
// How the names of registers without one begin: "SFR F85h".
constexpr std::string_view kPlaceholder = "SFR ";

std::string_view AccessBankRegister(std::uint32_t dataAddress) {
  return kAccessBankRegisters[dataAddress - kAccessBankStart];
}

// The named bits of the register that `operand` (access bit and file address) reaches, if it has any.
const NamedBits* BitsOf(std::uint32_t operand) {
  for (const NamedBits& named : kNamedBits) {
    if (named.operand == operand) return &named;
  }
  return nullptr;
}

}  // namespace

char* WriteRegisterName(char* out, std::uint32_t word) {
  const std::uint32_t operand = word & 0x1FF;
  // Access bit clear and f >= 80h reaches the special function registers.
  if (operand >= 0x080 && operand <= 0x0FF) return WriteText(out, AccessBankRegister(0xF00 + operand));
  return WriteQuotedHex(out, word & 0xFF, 2);
}

std::string RegisterName(std::uint32_t word) { return TextOf(WriteRegisterName, word); }

char* WriteLongRegisterName(char* out, std::uint32_t address) {
  const std::uint32_t dataAddress = address & 0xFFF;
  if (dataAddress >= kAccessBankStart) return WriteText(out, AccessBankRegister(dataAddress));
  return WriteQuotedHex(out, dataAddress, 3);
}

std::string LongRegisterName(std::uint32_t address) { return TextOf(WriteLongRegisterName, address); }

char* WriteBitName(char* out, std::uint32_t word) {
  const std::uint32_t bit = (word >> 9) & 7;
  if (const NamedBits* named = BitsOf(word & 0x1FF)) return WriteText(out, named->bits[bit]);
  *out = static_cast<char>('0' + bit);
  return out + 1;
}

std::string BitName(std::uint32_t word) { return TextOf(WriteBitName, word); }

char* WriteUnnamedRegister(char* out, std::uint32_t dataAddress) {
  out = WriteHex(WriteText(out, kPlaceholder), dataAddress, 3);
  *out = 'h';
  return out + 1;
}

std::optional<std::string_view> NamedRegister(std::uint32_t dataAddress) {
  // The registers with names of their own, found without reading the placeholders' text each time.
  static constexpr auto kNamed = [] {
    std::array<bool, kAccessBankRegisters.size()> named{};
    for (std::size_t i = 0; i < named.size(); ++i) named[i] = !kAccessBankRegisters[i].starts_with(kPlaceholder);
    return named;
  }();
  if (dataAddress < kAccessBankStart || dataAddress > 0xFFF || !kNamed[dataAddress - kAccessBankStart]) {
    return std::nullopt;
  }
  return AccessBankRegister(dataAddress);
}

std::optional<std::string_view> NamedBit(std::uint32_t dataAddress, std::uint32_t bit) {
  // The bit table is kept by access-bank operand, which is the data address less F00h.
  if (dataAddress < kAccessBankStart || dataAddress > 0xFFF || bit > 7) return std::nullopt;
  const NamedBits* named = BitsOf(dataAddress - 0xF00);
  if (!named) return std::nullopt;
  const std::string_view name = named->bits[bit];
  // Bits without a name of their own are written as their digit.
  if (name.size() == 1 && name[0] == static_cast<char>('0' + bit)) return std::nullopt;
  return name;
}

}  // namespace p18dis
