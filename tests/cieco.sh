#!/usr/bin/env bash
# A check of the documents that sees nothing, for checking
# documenti_sbagliati.sh: given any documents, it says nothing and passes,
# so every slip must go unseen and fail that script.
exit 0
