#include "fakes/FakePasteKeyboard.h"

void FakePasteKeyboard::typePaste(PasteChord chord, const AppWindow &target)
{
    typed.append({chord, target});
}
