#pragma once

#include <QByteArrayView>
#include <QStringList>

// The interfaces other than loopback that carry a usable default route, sorted,
// from the kernel's route tables in the text of /proc/net/route and
// /proc/net/ipv6_route. A machine with none cannot reach beyond its own links.
[[nodiscard]] QStringList defaultRouteInterfaces(QByteArrayView ipv4Routes, QByteArrayView ipv6Routes);

// The same, read from /proc/net.
[[nodiscard]] QStringList readDefaultRouteInterfaces();
