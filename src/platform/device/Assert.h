/*
 * Stops the process at a broken precondition, printing the place, the condition's text and the
 * message to stderr.
 */
#pragma once
// Misuse asserts. The message names the fix. PAPERDOLL_NO_ASSERTS switches them off.
// Any thread: a failed assert prints and aborts the process.

#include <cstdio>
#include <cstdlib>

#if defined(PAPERDOLL_NO_ASSERTS)
// Neither argument is evaluated in this form, so a condition must not do work the program depends
// on.
#define PD_ASSERT(cond, message) ((void)0)
#else
// The do/while makes the macro one statement, so it fits an unbraced if/else and needs its
// semicolon. The condition is evaluated once.
#define PD_ASSERT(cond, message)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: assertion '%s' failed: %s\n", __FILE__, __LINE__, #cond, message);  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
#endif
