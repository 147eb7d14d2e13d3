// hookly: the game on the desktop (see `hookly --help`).
#include "desktop/ProgramMain.h"
#include "game/app/GameApp.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv, [] { return std::make_unique<GameApp>(); });
}
