#pragma once

// Counters of the contact machinery, read by status displays and the command-line tool.
struct ContactStats {
    long long contactsResolved = 0;  // resolveContact calls
    long long resolveBoundHits = 0;  // resolveContacts stopped by its round bound
    long long nonFiniteImpulses = 0; // impulses refused because they were not finite
};
