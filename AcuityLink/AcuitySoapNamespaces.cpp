// The program-wide namespace table that the gSOAP runtime looks up by name.
#include "ClickerServicePortBinding.nsmap"
