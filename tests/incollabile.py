"""For the scripts that hand back the command that reruns a failure: words
as a shell pasted them from the project root takes them back, a path under
the root, or the root itself, relative to it, quoted where needed."""
import os
import shlex

RADICE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def incollabile(parole):
    return " ".join(shlex.quote(os.path.relpath(p, RADICE) if p == RADICE or p.startswith(RADICE + os.sep) else p)
                    for p in parole)
