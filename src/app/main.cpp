#include "ui/shell/ClipMacApp.h"

int main(int argc, char **argv)
{
    return ClipMacApp::exec(argc, argv);
}
