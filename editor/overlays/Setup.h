#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_Setup.h"

#include <QStringList>

// Chooses the keyboard's MIDI port and the host workstation. Nothing is
// applied before OK; OK closes, selects the port and tells the host chosen.
class Setup : public EditorOverlap, public Ui_Setup
{
    Q_OBJECT

public:
    explicit Setup(EditorContext &context, QWidget *frame);

    // What a pick from the port or host popup does.
    void choosePort(int index);
    void chooseDAW(const QString &name);

signals:
    void hostChosen(const QString &dawName);

private slots:
    void decideClose();
    void popupMidiPort();
    void popupDAWName();
    void emulateOKPressing();
    void emulateClosePressing();

private:
    int m_portIndex = 0;
    QStringList m_portNames;
    QString m_dawName;
    QStringList m_dawNames;
};
