#pragma once

#include "controls/BoundControl.h"

#include <QObject>

// Follows one memory cell without showing it: update() fires once when the
// notifier is bound and then at every change of the cell, always on the GUI
// thread. Unbound (no factory) it never fires.
class CSimpleNotifier : public QObject, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(MemProxy)

public:
    explicit CSimpleNotifier(const QString &namedAddress = QString(), QObject *parent = nullptr);
    ~CSimpleNotifier() override;

    void connectMemory() override;

signals:
    void update();

protected:
    void paramUpdate() override;
};
