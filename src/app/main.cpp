/*
 * Applies LargeBlocks::giveBackWhenFreed first, then runs and returns ClipMacApp::exec.
 */
#include "base/LargeBlocks.h"
#include "ui/shell/ClipMacApp.h"

int main(int argc, char **argv)
{
    LargeBlocks::giveBackWhenFreed();
    return ClipMacApp::exec(argc, argv);
}
