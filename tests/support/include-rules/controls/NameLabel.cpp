// A control may cut a name by the shared rule, but no other platform header
// is open to it: the include check must refuse the second one.
#include "platform/CharacterCut.h"
#include "platform/SingleInstance.h"
