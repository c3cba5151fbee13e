/*
 * Holds the shapes of known compiler runtime routines as text and decides whether a routine's
 * shape is one of them. A shape lists instructions parted by semicolons; registers written v0, v1
 * and so on are numbered as they first appear, so the same code matches wherever its variables
 * lie, while s and two hex digits fix a core register, such as sF5 for the table latch. A question
 * mark stands for a value that may differ between programs. The caller builds a routine's shape,
 * walks the rows that RuntimeSignatures gives and tests each with ShapeMatches; no state changes,
 * so calls may come in any order.
 */
#include "analysis/runtime_signatures.h"

#include <array>

namespace p18dis {
namespace {

// Each row's shape is read from the routine in a ground-truth build whose
// linker map names it; the comment names the build and the address.
constexpr auto kSignatures = std::to_array<RuntimeSignature>({
    // ___flmul at 08E6h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___flmul", "floating-point multiplication; its operands and product in its parameter RAM"},
     "MOVF v0,W;ANDLW 80;MOVWF v1;MOVF v0,W;ADDWF v0,W;MOVWF v2;BTFSS v3,07;BSF v2,00;MOVF v2,W;"
     "INCF v2,W;MOVLW 00;MOVWF v4;MOVLW 00;MOVWF v5;MOVLW 00;MOVWF v3;MOVLW 00;MOVWF v0;BSF v3,07;"
     "MOVLW 00;MOVWF v4;MOVLW 00;MOVWF v5;MOVLW 00;MOVWF v3;MOVLW 00;MOVWF v0;MOVF v6,W;ANDLW 80;"
     "XORWF v1,F;MOVF v6,W;ADDWF v6,W;MOVWF v7;BTFSS v8,07;BSF v7,00;MOVF v7,W;INCF v7,W;MOVLW 00;"
     "MOVWF v9;MOVLW 00;MOVWF v10;MOVLW 00;MOVWF v8;MOVLW 00;MOVWF v6;BSF v8,07;MOVLW 00;MOVWF v9;"
     "MOVLW 00;MOVWF v10;MOVLW 00;MOVWF v8;MOVLW 00;MOVWF v6;MOVF v7,W;MOVF v2,W;MOVLW 00;MOVWF v4;"
     "MOVLW 00;MOVWF v5;MOVLW 00;MOVWF v3;MOVLW 00;MOVWF v0;MOVF v8,W;MULWF v4;MOVFF sF3,v11;"
     "MOVFF sF4,v12;MOVF v11,W;MOVWF v13;CLRF v14;CLRF v15;CLRF v16;MOVF v12,W;MOVWF v17;CLRF v18;"
     "CLRF v19;CLRF v20;MOVF v10,W;MULWF v5;MOVFF sF3,v11;MOVFF sF4,v12;MOVF v11,W;ADDWF v13,F;"
     "MOVLW 00;ADDWFC v14,F;ADDWFC v15,F;ADDWFC v16,F;MOVF v12,W;ADDWF v17,F;MOVLW 00;ADDWFC v18,F;"
     "ADDWFC v19,F;ADDWFC v20,F;MOVF v9,W;MULWF v3;MOVFF sF3,v11;MOVFF sF4,v12;MOVF v11,W;"
     "ADDWF v13,F;MOVLW 00;ADDWFC v14,F;ADDWFC v15,F;ADDWFC v16,F;MOVF v12,W;ADDWF v17,F;MOVLW 00;"
     "ADDWFC v18,F;ADDWFC v19,F;ADDWFC v20,F;MOVFF v15,v16;MOVFF v14,v15;MOVFF v13,v14;CLRF v13;"
     "MOVF v9,W;MULWF v5;MOVFF sF3,v11;MOVFF sF4,v12;MOVF v11,W;ADDWF v13,F;MOVF v12,W;ADDWFC v14,F;"
     "MOVLW 00;ADDWFC v15,F;MOVLW 00;ADDWFC v16,F;MOVF v10,W;MULWF v4;MOVFF sF3,v11;MOVFF sF4,v12;"
     "MOVF v11,W;ADDWF v13,F;MOVF v12,W;ADDWFC v14,F;MOVLW 00;ADDWFC v15,F;MOVLW 00;ADDWFC v16,F;"
     "MOVFF v15,v16;MOVFF v14,v15;MOVFF v13,v14;CLRF v13;MOVF v9,W;MULWF v4;MOVFF sF3,v11;"
     "MOVFF sF4,v12;MOVF v11,W;ADDWF v13,F;MOVF v12,W;ADDWFC v14,F;MOVLW 00;ADDWFC v15,F;MOVLW 00;"
     "ADDWFC v16,F;MOVF v8,W;MULWF v5;MOVFF sF3,v11;MOVFF sF4,v12;MOVF v11,W;ADDWF v17,F;MOVF v12,W;"
     "ADDWFC v18,F;MOVLW 00;ADDWFC v19,F;MOVLW 00;ADDWFC v20,F;MOVF v10,W;MULWF v3;MOVFF sF3,v11;"
     "MOVFF sF4,v12;MOVF v11,W;ADDWF v17,F;MOVF v12,W;ADDWFC v18,F;MOVLW 00;ADDWFC v19,F;MOVLW 00;"
     "ADDWFC v20,F;MOVF v8,W;MULWF v3;MOVFF sF3,v11;MOVFF sF4,v12;MOVF v11,W;MOVWF v21;MOVF v12,W;"
     "MOVWF v22;CLRF v23;CLRF v24;MOVFF v23,v24;MOVFF v22,v23;MOVFF v21,v22;CLRF v21;MOVF v21,W;"
     "ADDWF v17,F;MOVF v22,W;ADDWFC v18,F;MOVF v23,W;ADDWFC v19,F;MOVF v24,W;ADDWFC v20,F;"
     "MOVFF v13,v21;MOVFF v14,v22;MOVFF v15,v23;MOVFF v16,v24;MOVLW 19;BCF sD8,00;RRCF v24,F;"
     "RRCF v23,F;RRCF v22,F;RRCF v21,F;DECFSZ sE8,F;MOVF v21,W;ADDWF v17,F;MOVF v22,W;ADDWFC v18,F;"
     "MOVF v23,W;ADDWFC v19,F;MOVF v24,W;ADDWFC v20,F;MOVFF v15,v16;MOVFF v14,v15;MOVFF v13,v14;"
     "CLRF v13;MOVF v7,W;MOVFF v2,v21;CLRF v22;ADDWF v21,F;MOVLW 00;ADDWFC v22,F;MOVLW 82;"
     "ADDWF v21,W;MOVWF v11;MOVLW FF;ADDWFC v22,W;MOVWF v12;BCF sD8,00;RLCF v17,F;RLCF v18,F;"
     "RLCF v19,F;RLCF v20,F;BTFSS v16,07;BSF v17,00;BCF sD8,00;RLCF v13,F;RLCF v14,F;RLCF v15,F;"
     "RLCF v16,F;DECF v11,F;DECF v12,F;BTFSS v19,07;MOVLW 00;MOVWF v7;BTFSS v16,07;MOVLW FF;"
     "ANDWF v13,W;MOVWF v21;MOVLW FF;ANDWF v14,W;MOVWF v22;MOVLW FF;ANDWF v15,W;MOVWF v23;MOVLW 7F;"
     "ANDWF v16,W;MOVWF v24;MOVF v21,W;IORWF v22,W;IORWF v23,W;IORWF v24,W;MOVLW 01;MOVWF v7;"
     "BTFSS v17,00;MOVF v7,W;MOVLW 01;ADDWF v17,F;MOVLW 00;ADDWFC v18,F;ADDWFC v19,F;ADDWFC v20,F;"
     "BTFSS v20,00;MOVFF v17,v21;MOVFF v18,v22;MOVFF v19,v23;MOVFF v20,v24;RLCF v24,W;RRCF v24,F;"
     "RRCF v23,F;RRCF v22,F;RRCF v21,F;MOVFF v21,v17;MOVFF v22,v18;MOVFF v23,v19;MOVFF v24,v20;"
     "INFSNZ v11,F;INCF v12,F;BTFSC v12,07;MOVF v12,W;INCF v11,W;MOVLW 00;MOVWF v17;MOVLW 00;"
     "MOVWF v18;MOVLW 80;MOVWF v19;MOVLW 7F;MOVWF v20;BTFSC v12,07;MOVF v12,W;DECF v11,W;MOVLW 00;"
     "MOVWF v17;MOVLW 00;MOVWF v18;MOVLW 00;MOVWF v19;MOVLW 00;MOVWF v20;MOVLW 00;MOVWF v1;"
     "MOVFF v11,v2;MOVLW FF;ANDWF v17,F;MOVLW FF;ANDWF v18,F;MOVLW 7F;ANDWF v19,F;MOVLW 00;"
     "ANDWF v20,F;BTFSS v2,00;BSF v19,07;BCF sD8,00;RRCF v2,W;MOVWF v20;MOVF v1,W;IORWF v20,F;"
     "MOVFF v17,v4;MOVFF v18,v5;MOVFF v19,v3;MOVFF v20,v0;RETURN 00"},
    // ___xxtofl at 1538h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___xxtofl",
      "conversion of an integer to floating point, its size in W; the integer and the result in its parameter RAM"},
     "MOVWF v0;MOVF v0,W;BTFSC v1,07;MOVFF v2,v3;MOVFF v4,v5;MOVFF v6,v7;MOVFF v1,v8;COMF v3,F;"
     "COMF v5,F;COMF v7,F;COMF v8,F;INCF v3,F;MOVLW 00;ADDWFC v5,F;ADDWFC v7,F;ADDWFC v8,F;"
     "MOVFF v3,v9;MOVFF v5,v10;MOVFF v7,v11;MOVFF v8,v12;MOVFF v2,v9;MOVFF v4,v10;MOVFF v6,v11;"
     "MOVFF v1,v12;MOVF v2,W;IORWF v4,W;IORWF v6,W;IORWF v1,W;MOVLW 00;MOVWF v2;MOVLW 00;MOVWF v4;"
     "MOVLW 00;MOVWF v6;MOVLW 00;MOVWF v1;MOVLW 96;MOVWF v13;INCF v13,F;BCF sD8,00;RRCF v12,F;"
     "RRCF v11,F;RRCF v10,F;RRCF v9,F;MOVLW 00;ANDWF v9,W;MOVWF v3;MOVLW 00;ANDWF v10,W;MOVWF v5;"
     "MOVLW 00;ANDWF v11,W;MOVWF v7;MOVLW FE;ANDWF v12,W;MOVWF v8;MOVF v3,W;IORWF v5,W;IORWF v7,W;"
     "IORWF v8,W;INCF v13,F;MOVLW 01;ADDWF v9,F;MOVLW 00;ADDWFC v10,F;ADDWFC v11,F;ADDWFC v12,F;"
     "BCF sD8,00;RRCF v12,F;RRCF v11,F;RRCF v10,F;RRCF v9,F;MOVLW 00;ANDWF v9,W;MOVWF v3;MOVLW 00;"
     "ANDWF v10,W;MOVWF v5;MOVLW 00;ANDWF v11,W;MOVWF v7;MOVLW FF;ANDWF v12,W;MOVWF v8;MOVF v3,W;"
     "IORWF v5,W;IORWF v7,W;IORWF v8,W;DECF v13,F;BCF sD8,00;RLCF v9,F;RLCF v10,F;RLCF v11,F;"
     "RLCF v12,F;BTFSC v11,07;MOVLW 02;CPFSLT v13;BTFSC v13,00;BCF v11,07;BCF sD8,00;RRCF v13,F;"
     "MOVFF v13,v3;CLRF v5;CLRF v7;CLRF v8;MOVFF v3,v8;CLRF v7;CLRF v5;CLRF v3;MOVF v3,W;IORWF v9,F;"
     "MOVF v5,W;IORWF v10,F;MOVF v7,W;IORWF v11,F;MOVF v8,W;IORWF v12,F;MOVF v0,W;BTFSC v1,07;"
     "BSF v12,07;MOVFF v9,v2;MOVFF v10,v4;MOVFF v11,v6;MOVFF v12,v1;RETURN 00"},
    // ___fltol at 194Ah of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___fltol",
      "conversion of floating point to a 32-bit integer; the number and the result in its parameter RAM"},
     "RLCF v0,W;RLCF v1,W;MOVWF v2;MOVF v2,W;MOVLW 00;MOVWF v3;MOVLW 00;MOVWF v4;MOVLW 00;MOVWF v0;"
     "MOVLW 00;MOVWF v1;MOVFF v3,v5;MOVFF v4,v6;MOVFF v0,v7;MOVFF v1,v8;MOVLW 20;BCF sD8,00;"
     "RRCF v8,F;RRCF v7,F;RRCF v6,F;RRCF v5,F;DECFSZ sE8,F;MOVF v5,W;MOVWF v9;BSF v0,07;MOVLW FF;"
     "ANDWF v3,F;MOVLW FF;ANDWF v4,F;MOVLW FF;ANDWF v0,F;MOVLW 00;ANDWF v1,F;MOVLW 96;SUBWF v2,F;"
     "BTFSC v2,07;MOVF v2,W;XORLW 80;ADDLW 97;BCF sD8,00;RRCF v1,F;RRCF v0,F;RRCF v4,F;RRCF v3,F;"
     "INCFSZ v2,F;MOVLW 1F;CPFSGT v2;BCF sD8,00;RLCF v3,F;RLCF v4,F;RLCF v0,F;RLCF v1,F;DECF v2,F;"
     "MOVF v2,W;MOVF v9,W;COMF v1,F;COMF v0,F;COMF v4,F;NEGF v3;MOVLW 00;ADDWFC v4,F;ADDWFC v0,F;"
     "ADDWFC v1,F;MOVFF v3,v3;MOVFF v4,v4;MOVFF v0,v0;MOVFF v1,v1;RETURN 00"},
    // ___flge at 1A50h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___flge",
      "floating-point comparison, whether the first is at least the second, in STATUS's carry; both in its parameter "
      "RAM"},
     "MOVLW 00;ANDWF v0,W;MOVWF v1;MOVLW 00;ANDWF v2,W;MOVWF v3;MOVLW 80;ANDWF v4,W;MOVWF v5;"
     "MOVLW 7F;ANDWF v6,W;MOVWF v7;MOVF v1,W;IORWF v3,W;IORWF v5,W;IORWF v7,W;MOVLW 00;MOVWF v0;"
     "MOVLW 00;MOVWF v2;MOVLW 00;MOVWF v4;MOVLW 00;MOVWF v6;MOVLW 00;ANDWF v8,W;MOVWF v1;MOVLW 00;"
     "ANDWF v9,W;MOVWF v3;MOVLW 80;ANDWF v10,W;MOVWF v5;MOVLW 7F;ANDWF v11,W;MOVWF v7;MOVF v1,W;"
     "IORWF v3,W;IORWF v5,W;IORWF v7,W;MOVLW 00;MOVWF v8;MOVLW 00;MOVWF v9;MOVLW 00;MOVWF v10;"
     "MOVLW 00;MOVWF v11;BTFSS v6,07;NEGF v0;COMF v2,F;INCF v2,F;COMF v4,F;INCF v4,F;MOVLW 80;"
     "SUBFWB v6,F;BTFSS v11,07;NEGF v8;COMF v9,F;INCF v9,F;COMF v10,F;INCF v10,F;MOVLW 80;"
     "SUBFWB v11,F;MOVLW 00;XORWF v0,F;MOVLW 00;XORWF v2,F;MOVLW 00;XORWF v4,F;MOVLW 80;XORWF v6,F;"
     "MOVLW 00;XORWF v8,F;MOVLW 00;XORWF v9,F;MOVLW 00;XORWF v10,F;MOVLW 80;XORWF v11,F;MOVF v8,W;"
     "SUBWF v0,W;MOVF v9,W;SUBWFB v2,W;MOVF v10,W;SUBWFB v4,W;MOVF v11,W;SUBWFB v6,W;BCF sD8,00;"
     "BSF sD8,00;RETURN 00"},
    // ___lldiv at 1C24h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___lldiv",
      "32-bit unsigned division; dividend and divisor in its parameter RAM, the quotient in the dividend's place"},
     "MOVLW 00;MOVWF v0;MOVLW 00;MOVWF v1;MOVLW 00;MOVWF v2;MOVLW 00;MOVWF v3;MOVF v4,W;IORWF v5,W;"
     "IORWF v6,W;IORWF v7,W;MOVLW 01;MOVWF v8;BCF sD8,00;RLCF v4,F;RLCF v5,F;RLCF v6,F;RLCF v7,F;"
     "INCF v8,F;BTFSS v7,07;BCF sD8,00;RLCF v0,F;RLCF v1,F;RLCF v2,F;RLCF v3,F;MOVF v4,W;SUBWF v9,W;"
     "MOVF v5,W;SUBWFB v10,W;MOVF v6,W;SUBWFB v11,W;MOVF v7,W;SUBWFB v12,W;MOVF v4,W;SUBWF v9,F;"
     "MOVF v5,W;SUBWFB v10,F;MOVF v6,W;SUBWFB v11,F;MOVF v7,W;SUBWFB v12,F;BSF v0,00;BCF sD8,00;"
     "RRCF v7,F;RRCF v6,F;RRCF v5,F;RRCF v4,F;DECFSZ v8,F;MOVFF v0,v9;MOVFF v1,v10;MOVFF v2,v11;"
     "MOVFF v3,v12;RETURN 00"},
    // ___llmod at 1CC8h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___llmod",
      "32-bit unsigned remainder; dividend and divisor in its parameter RAM, the remainder in the dividend's place"},
     "MOVF v0,W;IORWF v1,W;IORWF v2,W;IORWF v3,W;MOVLW 01;MOVWF v4;BCF sD8,00;RLCF v0,F;RLCF v1,F;"
     "RLCF v2,F;RLCF v3,F;INCF v4,F;BTFSS v3,07;MOVF v0,W;SUBWF v5,W;MOVF v1,W;SUBWFB v6,W;"
     "MOVF v2,W;SUBWFB v7,W;MOVF v3,W;SUBWFB v8,W;MOVF v0,W;SUBWF v5,F;MOVF v1,W;SUBWFB v6,F;"
     "MOVF v2,W;SUBWFB v7,F;MOVF v3,W;SUBWFB v8,F;BCF sD8,00;RRCF v3,F;RRCF v2,F;RRCF v1,F;"
     "RRCF v0,F;DECFSZ v4,F;MOVFF v5,v5;MOVFF v6,v6;MOVFF v7,v7;MOVFF v8,v8;RETURN 00"},
    // ___lwdiv at 1D50h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___lwdiv",
      "16-bit unsigned division; dividend and divisor in its parameter RAM, the quotient in the dividend's place"},
     "MOVLW 00;MOVWF v0;MOVLW 00;MOVWF v1;MOVF v2,W;IORWF v3,W;MOVLW 01;MOVWF v4;BCF sD8,00;"
     "RLCF v2,F;RLCF v3,F;INCF v4,F;BTFSS v3,07;BCF sD8,00;RLCF v1,F;RLCF v0,F;MOVF v2,W;SUBWF v5,W;"
     "MOVF v3,W;SUBWFB v6,W;MOVF v2,W;SUBWF v5,F;MOVF v3,W;SUBWFB v6,F;BSF v1,00;BCF sD8,00;"
     "RRCF v3,F;RRCF v2,F;DECFSZ v4,F;MOVFF v1,v5;MOVFF v0,v6;RETURN 00"},
    // ___lmul at 1E34h of pic18f25k83-xc8-adc-voltage-meter (XC8 2.36).
    {{&kXc8, "___lmul",
      "32-bit multiplication; multiplier and multiplicand in its parameter RAM, the product in the multiplier's place"},
     "MOVLW 00;MOVWF v0;MOVLW 00;MOVWF v1;MOVLW 00;MOVWF v2;MOVLW 00;MOVWF v3;BTFSS v4,00;MOVF v5,W;"
     "ADDWF v0,F;MOVF v6,W;ADDWFC v1,F;MOVF v7,W;ADDWFC v2,F;MOVF v8,W;ADDWFC v3,F;BCF sD8,00;"
     "RLCF v5,F;RLCF v6,F;RLCF v7,F;RLCF v8,F;BCF sD8,00;RRCF v9,F;RRCF v10,F;RRCF v11,F;RRCF v4,F;"
     "MOVF v4,W;IORWF v11,W;IORWF v10,W;IORWF v9,W;MOVFF v0,v4;MOVFF v1,v11;MOVFF v2,v10;"
     "MOVFF v3,v9;RETURN 00"},
    // _do_cinit at 240Eh of pic18f2550-c18-usb-base (C18 3.39).
    {{&kC18, "_do_cinit", "copies the initialised data into RAM, as the .cinit table lists it"},
     "MOVLW ?;MOVWF sF6;MOVLW ?;MOVWF sF7;MOVLW ?;MOVWF sF8;TBLRD*+;MOVF sF5,W;MOVWF v0;TBLRD*+;"
     "MOVF sF5,W;MOVWF v1;TSTFSZ v0;TBLRD*+;MOVF sF5,W;MOVWF v2;TBLRD*+;MOVF sF5,W;MOVWF v3;TBLRD*+;"
     "MOVF sF5,W;MOVWF v4;TBLRD*+;TBLRD*+;MOVF sF5,W;MOVWF sE9;TBLRD*+;MOVF sF5,W;MOVWF sEA;TBLRD*+;"
     "TBLRD*+;TBLRD*+;MOVF sF5,W;MOVWF v5;TBLRD*+;MOVF sF5,W;MOVWF v6;TBLRD*+;TBLRD*+;MOVFF sF6,v7;"
     "MOVFF sF7,v8;MOVFF sF8,v9;MOVFF v10,sF6;MOVFF v11,sF7;MOVFF v12,sF8;MOVF v5,F;MOVF v6,F;"
     "TBLRD*+;MOVF sF5,W;MOVWF sEE;DECF v5,F;DECF v6,F;MOVFF v7,sF6;MOVFF v8,sF7;MOVFF v9,sF8;"
     "DECF v0,F;MOVLW 00;SUBWFB v1,F;RETURN 00",
     true},
    // memcpy at 24ACh of pic18f2550-c18-usb-base (C18 3.39).
    {{&kC18, "memcpy",
      "the C library's memcpy: copies bytes in data memory; its arguments on the software stack (FSR1)"},
     "MOVFF sD9,sE6;MOVFF sDA,sE6;MOVLW FA;MOVFF sE3,sD9;MOVLW FB;MOVFF sE3,sDA;MOVLW FC;"
     "MOVFF sE3,sE9;MOVLW FD;MOVFF sE3,sEA;MOVFF sE9,sF3;MOVFF sEA,sF4;MOVLW F8;MOVF sE3,W;MOVLW F9;"
     "MOVF sE3,W;MOVLW F8;DECF sE3,F;MOVLW F9;DECF sE3,F;MOVFF sDE,sEE;MOVLW FF;MOVFF sE3,sDA;"
     "MOVF sE5,F;MOVLW FF;MOVFF sE3,sD9;MOVF sE5,F;RETURN 00"},
    // FXD3232U at 2502h of pic18f2550-c18-usb-base (C18 3.39).
    {{&kC18, "FXD3232U",
      "32-bit unsigned division; its operands and results in the math library's RAM in the access bank"},
     "CLRF v0;CLRF v1;CLRF v2;CLRF v3;MOVLW 20;MOVWF sE7;BCF sD8,00;RLCF v4,F;RLCF v5,F;RLCF v6,F;"
     "RLCF v7,F;RLCF v3,F;RLCF v2,F;RLCF v1,F;RLCF v0,F;MOVF v8,W;SUBWF v3,W;MOVF v9,W;SUBWFB v2,W;"
     "MOVF v10,W;SUBWFB v1,W;MOVF v11,W;SUBWFB v0,W;MOVF v8,W;SUBWF v3,F;MOVF v9,W;SUBWFB v2,F;"
     "MOVF v10,W;SUBWFB v1,F;MOVF v11,W;SUBWFB v0,F;INCF v4,F;DECFSZ sE7,F;RETURN 00"},
    // __zero_memory at 254Ah of pic18f2550-c18-usb-base (C18 3.39).
    {{&kC18, "__zero_memory", "clears RAM from address 0 up, bank by bank"},
     "MOVLW 00;MOVWF sF3;LFSR 00,v0;MOVLW ?;RCALL;RETURN 00;CPFSLT sEA;CLRF sEE;MOVF sF3,W;"
     "CPFSLT sE9;RETURN 00;CLRF sEE"},
});

// Whether `c` may stand in an operand's value.
bool InValue(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'v' || c == 's'; }

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it and
// copy nothing. NameTheRuntime takes it by default and gives a name only where exactly one row
// matches, so the order of rows decides nothing there, but two rows that match the same routine
// leave it unnamed: a new row must differ from the others in more than what a question mark
// covers. The start-up reader walks the same rows for the one flagged as reading the table of
// initialised data, which is _do_cinit's.
std::span<const RuntimeSignature> RuntimeSignatures() { return kSignatures; }

// Walks both texts once from left to right, without ever going back. The arguments can't be
// swapped: a question mark is a wildcard in `signature` alone, and one in `shape` matches nothing,
// not even another question mark. NameTheRuntime also calls this with just the first instruction
// of each side, to learn how far a routine is worth shaping, so it must work on a single
// instruction as well as on a whole routine: "MOVLW ?" matches "MOVLW 00", but not "MOVWF v0".
bool ShapeMatches(std::string_view signature, std::string_view shape) {
  // Two positions are needed because one question mark can stand for several characters: once
  // "MOVLW ?" has been matched with "MOVLW 2A", `s` is 7 and `at` is 8. From there on the same
  // instruction stands at different places in the two texts.
  std::size_t s = 0, at = 0;
  // Both bounds are tested before either text is read, so the body can index both without a check
  // of its own. Each pass either returns or moves `s` by one and `at` by at least one, so the loop
  // ends after at most as many passes as the signature has characters. If either text is empty the
  // body doesn't run, and the comparison after the loop decides.
  while (s < signature.size() && at < shape.size()) {
    // The wildcard is looked for before the plain comparison, which would otherwise ask for a
    // literal question mark in the shape. It takes the longest run of value characters and gives
    // none back, so in a signature it has to be followed by a comma, a semicolon or the end.
    // Something like "?A" could never match, since the run would already have taken the A.
    if (signature[s] == '?') {
      // A question mark stands for at least one character, so "MOVLW ?;RCALL" doesn't match "MOVLW
      // ;RCALL". The value may be a literal such as 2A or a register such as v12 or sF6. Hex
      // digits count only in upper case: a lower-case digit would end the run early and make the
      // match fail, so shapes and signatures have to keep to upper case.
      if (!InValue(shape[at])) return false;
      while (at < shape.size() && InValue(shape[at])) ++at;
      // Steps past the question mark only when the whole value has been taken. Where it is the
      // signature's last character, this brings `s` to the end, so "MOVLW ?" and "MOVLW 2A" finish
      // together and match.
      ++s;
    } else if (signature[s++] != shape[at++]) {
      // Outside a wildcard the texts must agree character by character, register numbers included:
      // "MOVWF v1" fails against "MOVWF v2" at the last digit. A routine that uses its variables
      // in another pattern is therefore a different shape, even with the same mnemonics. The
      // condition has moved both positions on already, which does no harm because the function
      // returns here.
      return false;
    }
  }
  // Both texts must be used up, or a routine that merely starts like a signature would take its
  // name. "RETURN 00" against "RETURN 00;CLRF sEE" leaves `at` at 9 of 18, so the result is false.
  // A shape cut short fails the other way round, with part of the signature left over; so does
  // "MOVLW ?" against a shape that ends right after the space, as the question mark is never
  // reached. Two empty texts match.
  return s == signature.size() && at == shape.size();
}

}  // namespace p18dis
