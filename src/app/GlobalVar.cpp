#include "GlobalVar.h"

TLoginContext LoginContext;
