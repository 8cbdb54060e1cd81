#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One known edition of the host workstation. Empty display and program names
// stand for the settings name; the edition word names the plug-in list file.
struct HostEdition
{
    QString settingsName;
    QString displayName;
    QString programName;
    QString editionWord;
};

// Every edition the editor looks for, newest version first.
QList<HostEdition> hostEditions();

// Settings names of the version-5 editions, which keep some plug-ins the
// newer ones need probed separately.
QStringList version5EditionNames();
