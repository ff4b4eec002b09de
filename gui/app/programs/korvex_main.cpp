// The Korvex front end.
#include <QApplication>

#include "coilapp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvex");
    QApplication::setOrganizationName("Quentara");
    korvex::CCoilApp coil;
    // The program's own path is dropped from the arguments; a failed start returns 1 without
    // entering the event loop.
    if (!coil.InitInstance(QApplication::arguments().mid(1))) return 1;
    return QApplication::exec();
}
