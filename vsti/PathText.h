#pragma once

#include <QByteArray>
#include <QString>

// 8-bit native paths as the file search and the not-an-instrument list use
// them: file-system encoding, native separators.

// The separator between path components on this system.
constexpr char NativeSeparator =
#ifdef Q_OS_WIN
    '\\';
#else
    '/';
#endif

// Longest part (directory, name or extension) splitPath() accepts.
constexpr int MaxPathPart = 255;

// Splits an absolute path into folder (with its trailing separator), name
// (the last component up to its last dot) and extension (from that dot on,
// dot included). Every out parameter is optional and cleared first. False for
// an empty or relative path, a network path, or a part longer than
// MaxPathPart bytes.
bool splitPath(const QByteArray &path, QByteArray *folder, QByteArray *name = nullptr,
               QByteArray *extension = nullptr);

// Lower-cases the ASCII letters of text in place, but only when every byte of
// it is ASCII: names with other bytes keep their case and compare byte for byte.
void asciiLower(QByteArray &text);

// Whether the text holds a control character (below 0x20, or 0x7F).
bool hasControlCharacter(const QByteArray &text);

// The path of the file named instrumentName + suffix in folder, or an empty
// text when the name could leave the folder or cut the path short (a
// separator, "..", a NUL, or nothing at all): instrument names come from
// outside.
QString sideFilePath(const QString &folder, const QString &instrumentName, const QString &suffix);
