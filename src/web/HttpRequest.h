#pragma once

#include "web/HttpRequestHead.h"

#include <QHostAddress>

namespace kiv {

// A complete request head and who sent it.
struct HttpRequest
{
    HttpRequestHead head;
    QHostAddress peer;

    QByteArray path() const;
    QByteArray query() const; // after the "?", still percent-encoded
    // One query parameter, decoded; empty when absent.
    QString queryValue(const QString &name) const;
    // One cookie's value as sent; empty when absent.
    QByteArray cookie(const QByteArray &name) const;
};

} // namespace kiv
