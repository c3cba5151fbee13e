// p18dis: the desktop disassembler for PIC18 program memory.
//
//   p18dis [FILE.hex]   opens the window, listing FILE when one is given
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStringList>
#include <algorithm>

#include "app/main_window.h"
#include "decoder/decoder_state.h"

namespace {

// The settings (recent files, folders last used) are kept under these names.
void NameTheApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("p18dis"));
  QCoreApplication::setApplicationName(QStringLiteral("p18dis"));
  QCoreApplication::setApplicationVersion(QStringLiteral(P18DIS_VERSION));
}

// Reads the command line of `application`; --help and --version print to
// standard output and end the program there, as a wrong option does.
QStringList FilesOnTheCommandLine(const QCoreApplication& application) {
  QCommandLineParser arguments;
  arguments.setApplicationDescription(QCoreApplication::translate("main", "Disassembler for PIC18 program memory"));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "HEX file to list"),
                                  QStringLiteral("[FILE.hex]"));
  arguments.process(application);
  return arguments.positionalArguments();
}

// Whether the command line asks only for text, which needs no display.
bool AsksForTextAlone(int argc, char** argv) {
  const char* const texts[] = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
  return std::any_of(argv + 1, argv + argc, [&](const char* argument) {
    return std::any_of(std::begin(texts), std::end(texts),
                       [&](const char* text) { return std::string_view(argument) == text; });
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForTextAlone(argc, argv)) {
    const QCoreApplication text(argc, argv);
    NameTheApplication();
    FilesOnTheCommandLine(text);
  }
  QApplication application(argc, argv);
  NameTheApplication();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/p18dis.png")));
  const QStringList files = FilesOnTheCommandLine(application);

  p18dis::DecoderState state;
  TForm1 Form1(state);
  Form1.show();
  if (!files.isEmpty()) Form1.ListAtStart(files.constFirst());
  return QApplication::exec();
}
