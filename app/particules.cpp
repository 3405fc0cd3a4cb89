// The program's entry: the application, its main window, and the message
// loop until the window closes. Leaving main destroys the window, which
// releases the particles.
#include "application.h"
#include "icon.h"
#include "main.h"

int main()
{
    const bool ran = ShowingExceptions([] {
        Application->Initialize();
        Application->Icon = TIcon{48, RenderIcon(48)};
        Application->CreateForm(Form1);
        Application->Run();
    });
    return ran ? 0 : 1;
}
