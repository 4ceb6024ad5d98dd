#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects what the code under test writes to the log while it is alive.
class TGLogCapture
{
public:
    TGLogCapture();
    ~TGLogCapture();
    TGLogCapture(const TGLogCapture &) = delete;
    TGLogCapture &operator=(const TGLogCapture &) = delete;

    QStringList messages() const;
    bool contains(const QString &text) const; // any message containing text
    int count(const QString &text) const;
    void clear();
};

// The test process's own home folder (support folders and settings live under it).
QString tgTestHomeDirectory();
