#pragma once

#include <QString>
#include <QStringList>

// Entries of one list that could not be opened one after another. They are told in one
// box, naming the first and how many failed, so a list of missing clips never shows a box
// per entry.
struct LoadFailures {
    int count = 0;
    QString firstLocation;
    QString firstReason; // the engine's error, or why the entry was refused
    // What the engine logged from the first failure on. Its log comes apart from its
    // events, so lines about later entries may be among them.
    QStringList details;

    bool isEmpty() const { return count == 0; }
    // Counts one more failed entry; the first one is the one the box names.
    void add(const QString& location, const QString& reason, const QStringList& lines = {});
};

// The text of the box for failed entries: a single one is named as any clip that cannot be
// opened, with the engine's first few lines; of several, the first is named with the lines
// that name it.
QString loadFailureText(const LoadFailures& failures);
