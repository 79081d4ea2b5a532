#pragma once

#include "dialogs/Associations.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// Classes kept in memory: every create, set, close and notice is logged in order, and keys
// can be made to fail on creation or on setting their value.
class MemoryClassesRoot : public ClassesRoot {
public:
    QMap<QString, QString> values;
    QStringList log;
    QSet<QString> failCreate;
    QSet<QString> failSet;
    int notices = 0;

    std::unique_ptr<ClassesKey> createKey(const QString& path) override {
        log << "create " + path;
        if (failCreate.contains(path))
            return nullptr;
        return std::make_unique<Key>(*this, path);
    }
    void notifyAssociationsChanged() override {
        log << QStringLiteral("notify");
        ++notices;
    }

private:
    class Key : public ClassesKey {
    public:
        Key(MemoryClassesRoot& root, const QString& path) : root(root), path(path) {}
        ~Key() override { root.log << "close " + path; }
        bool setDefaultValue(const QString& value) override {
            root.log << "set " + path + " = " + value;
            if (root.failSet.contains(path))
                return false;
            root.values[path] = value;
            return true;
        }

    private:
        MemoryClassesRoot& root;
        QString path;
    };
};
