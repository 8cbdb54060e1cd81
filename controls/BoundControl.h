#pragma once

// Lets the meta-object system cast a memory-bound control to its binding by
// the name "MemProxy" (qobject_cast<MemProxy *> and qt_metacast("MemProxy")).
#include "device/binding/MemProxy.h"

#include <QtPlugin>

Q_DECLARE_INTERFACE(MemProxy, "MemProxy")
