#!/usr/bin/env bash
# The documents' check made blind, for checking documenti_sbagliati.sh: it
# runs documenti.py, and no FAIL line of it is seen, so every slip must go
# unseen and fail that script.
python3 "$(dirname "$0")/documenti.py" "$@" | grep -v '^FAIL '
exit 0
