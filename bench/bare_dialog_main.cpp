// The reference for bench/startup.sh: an empty Qt dialog of a given size,
// with the editor's first-paint probe.
//
//   tavrel_bare_dialog WIDTH HEIGHT
#include "ui/startup_probe.h"

#include <QApplication>
#include <QDialog>

#include <cstdlib>

using namespace tavrel;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QDialog dialog;
    dialog.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    ArmStartupProbe(&dialog);
    dialog.exec();
    return 0;
}
