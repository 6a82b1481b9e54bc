/*
 * Defines the one login context the header declares extern.
 */
#include "app/GlobalVar.h"

TLoginContext LoginContext;
