#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

class NotSynthList;

// Appends the plug-in path unless a candidate of the same name (extension
// ignored, letter case counting) is already there. Paths that cannot be
// split, have no name or hold a control character are never candidates.
void addCandidate(const QByteArray &path, QList<QByteArray> &candidates);
// The same, with the names of the candidates already in the list at hand;
// the name of an added path joins them.
void addCandidate(const QByteArray &path, QList<QByteArray> &candidates, QSet<QByteArray> &candidateNames);

// Walks each folder in order for plug-in files ("dll" for VST2, "vst3"
// otherwise) and appends those that are neither in the database nor listed,
// one per name: the first folder that has a file of some name wins. Below
// each VST2 folder the effect category folders are not entered. False when
// there are no folders.
bool collectCandidatePlugins(NotSynthList &list, const QList<QByteArray> &folders, QList<QByteArray> &candidates,
                             bool vst2);

// The effect category folders the host keeps next to instruments in a VST2 folder.
QList<QByteArray> effectCategoryFolders();
