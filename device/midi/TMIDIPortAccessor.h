#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

// The known MIDI ports of both sides (0 inputs, 1 outputs), each a stable
// identifier mapped to its text N;name, N being the 1-based device number.
class TMIDIPortAccessor
{
public:
    static constexpr int kInputSide = 0;
    static constexpr int kOutputSide = 1;

    virtual ~TMIDIPortAccessor() = default;

    // Appends the side's identifiers in ascending order of their port number.
    virtual void portIds(int side, QList<QUuid> &ids) const;
    virtual QString portName(const QUuid &id) const;
    virtual QString portDisplayName(const QUuid &id) const;
    virtual unsigned int portNumber(const QUuid &id) const;

protected:
    QMap<QUuid, QString> m_tables[2];
};
