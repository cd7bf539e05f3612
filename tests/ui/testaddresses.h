#pragma once

#include "appurls.h"

#include <QByteArray>
#include <QString>

// The outside addresses a UI test's build names: every one, on hosts of the reserved test domain, or none
// with KESTRELIO_TEST_ADDRESSES=none, as a build of the default configuration names them.
namespace TestAddresses {

inline AppUrls::Addresses build()
{
    if (qgetenv("KESTRELIO_TEST_ADDRESSES") == "none")
        return {};
    const QString site = QStringLiteral("https://site.test/");
    return AppUrls::Addresses{site, QStringLiteral("https://support.site.test"), QStringLiteral("help@site.test"),
                              QString(), QString(), QString(), site + "x", site + "instagram", site + "threads",
                              site + "linkedin", site + "facebook"};
}

// The build's addresses, made those of every AppUrls from now on.
inline AppUrls::Addresses install()
{
    const AppUrls::Addresses addresses = build();
    AppUrls::setAddresses(addresses);
    return addresses;
}

}
