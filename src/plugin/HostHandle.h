#pragma once
/* The host's database handle as the plug-in receives it: a pointer to a record that the host
 * owns for as long as the plug-in is loaded. The record names an open Qt SQL connection of the
 * host; the plug-in works on that connection and session and never closes it. */
#include <stdint.h>

#define KADRO_HOST_HANDLE_MAGIC 0x4F52444Bu /* "KDRO" */
#define KADRO_HOST_HANDLE_VERSION 1u

typedef struct KadroHostHandle {
    uint32_t magic;               /* KADRO_HOST_HANDLE_MAGIC */
    uint32_t version;             /* KADRO_HOST_HANDLE_VERSION */
    char connectionName[120];     /* Qt connection name, UTF-8, NUL-terminated */
} KadroHostHandle;

#ifdef __cplusplus
extern "C" {
#endif
/* The plug-in's entry points, in the host's order of calls. */
typedef void (*KadroDBSyncFn)(uint32_t, const KadroHostHandle *handle, uint32_t);
typedef void (*KadroExFRAcertoPastaFechamentoViagemFn)(uint32_t, uint8_t modal);
typedef void (*KadroLibExitFn)(void);
/* The error that ended the plug-in's last entry point call, UTF-8; empty after a success. */
typedef const char *(*KadroLastErrorFn)(void);
#ifdef __cplusplus
}
#endif
