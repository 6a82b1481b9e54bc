// The common routines live here.
