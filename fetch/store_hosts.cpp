/*
 * Sets the starting hosts, which update steps read anew for each download.
 */
#include "fetch/store_hosts.h"

std::u16string StoreHost = u"www.amazon.co.jp";
std::u16string ImageHost = u"m.media-amazon.com";
