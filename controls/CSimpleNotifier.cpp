/*
 * Forwards updates of the bound cell as a Qt signal and stays silent while the proxy is inactive.
 */
#include "controls/CSimpleNotifier.h"

CSimpleNotifier::CSimpleNotifier(const QString &namedAddress, QObject *parent)
    : QObject(parent)
{
    setNamedAddress(namedAddress);
}

CSimpleNotifier::~CSimpleNotifier() = default;

void CSimpleNotifier::connectMemory()
{
    connectAndUpdate();
}

void CSimpleNotifier::paramUpdate()
{
    if (isActive())
        emit update();
}
