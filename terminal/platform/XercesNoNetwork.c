/* Xerces-C's network access without the network: the functions of the curl library that Debian's
 * Xerces-C calls, in a library of that name (libcurl-gnutls.so.4) in the program folder.
 *
 * Debian builds Xerces-C with curl for reading documents from network addresses; the program never
 * does (every parser of the program refuses external entities and DTDs, and the program drops
 * Xerces' network accessor at start), yet loading the real curl library brings GnuTLS, nettle,
 * OpenSSL's libcrypto, libssh2, librtmp, LDAP and Kerberos into the process before main: tens of
 * thousands of symbol lookups and several megabytes. The program lists this library among the
 * libraries it needs and finds it in its own folder, so that Xerces-C's need of that name is met
 * by it. Each call reports failure; curl's global initialisation, which Xerces-C makes at its own,
 * succeeds and does nothing. Where the program folder lacks it, the system's curl is loaded as
 * before. */
#include <stddef.h>

#define EXPORTED __attribute__((visibility("default")))

enum { kFailed = 2 }; /* CURLE_FAILED_INIT; for the multi calls CURLM_INTERNAL_ERROR is 4 */
enum { kMultiFailed = 4 };

EXPORTED int curl_global_init(long flags) { (void)flags; return 0; }
EXPORTED void curl_global_cleanup(void) {}

EXPORTED void* curl_easy_init(void) { return NULL; }
EXPORTED void curl_easy_cleanup(void* handle) { (void)handle; }
EXPORTED int curl_easy_setopt(void* handle, int option, ...) { (void)handle; (void)option; return kFailed; }
EXPORTED int curl_easy_getinfo(void* handle, int info, ...) { (void)handle; (void)info; return kFailed; }

EXPORTED void* curl_multi_init(void) { return NULL; }
EXPORTED int curl_multi_cleanup(void* multi) { (void)multi; return kMultiFailed; }
EXPORTED int curl_multi_add_handle(void* multi, void* easy) { (void)multi; (void)easy; return kMultiFailed; }
EXPORTED int curl_multi_remove_handle(void* multi, void* easy) { (void)multi; (void)easy; return kMultiFailed; }
EXPORTED int curl_multi_perform(void* multi, int* running)
{
    (void)multi;
    if (running)
        *running = 0;
    return kMultiFailed;
}
EXPORTED void* curl_multi_info_read(void* multi, int* left)
{
    (void)multi;
    if (left)
        *left = 0;
    return NULL;
}
EXPORTED int curl_multi_timeout(void* multi, long* timeout)
{
    (void)multi;
    if (timeout)
        *timeout = -1;
    return kMultiFailed;
}
EXPORTED int curl_multi_fdset(void* multi, void* read, void* write, void* error, int* highest)
{
    (void)multi;
    (void)read;
    (void)write;
    (void)error;
    if (highest)
        *highest = -1;
    return kMultiFailed;
}

EXPORTED void* curl_slist_append(void* list, const char* text) { (void)list; (void)text; return NULL; }
EXPORTED void curl_slist_free_all(void* list) { (void)list; }
