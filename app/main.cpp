// p18dis: the desktop disassembler for PIC18 program memory.
#include <QApplication>
#include <QIcon>

#include "app/main_window.h"
#include "decoder/decoder_state.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/p18dis.png")));
  p18dis::DecoderState state;
  TForm1 Form1(state);
  Form1.show();
  return QApplication::exec();
}
