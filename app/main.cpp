// p18dis: the desktop disassembler for PIC18 program memory.
//
//   p18dis [FILE.hex]   opens the window, listing FILE when one is given
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "app/main_window.h"
#include "decoder/decoder_state.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The settings (recent files, folders last used) are kept under these names.
  QCoreApplication::setOrganizationName(QStringLiteral("p18dis"));
  QCoreApplication::setApplicationName(QStringLiteral("p18dis"));
  QCoreApplication::setApplicationVersion(QStringLiteral(P18DIS_VERSION));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/p18dis.png")));

  QCommandLineParser arguments;
  arguments.setApplicationDescription(QCoreApplication::translate("main", "Disassembler for PIC18 program memory"));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "HEX file to list"),
                                  QStringLiteral("[FILE.hex]"));
  arguments.process(application);

  p18dis::DecoderState state;
  TForm1 Form1(state);
  Form1.show();
  if (!arguments.positionalArguments().isEmpty()) Form1.ListAtStart(arguments.positionalArguments().constFirst());
  return QApplication::exec();
}
