// Entry points whose work is still being written; each does nothing yet so
// the screen and the pages that call them already build and run.
#include "source/editors/ChartingState.h"

#include "source/Note.h"
#include "pixie/ui/PxTypedButton.h"

