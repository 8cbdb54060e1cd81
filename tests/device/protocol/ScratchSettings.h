#pragma once

#include <QSettings>
#include <QTemporaryDir>

// Points the settings store at a folder of its own for the test program, so
// that the port registry's stored port identities never touch the user's.
struct ScratchSettings
{
    ScratchSettings()
    {
        static QTemporaryDir folder;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
};
