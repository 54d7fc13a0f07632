"""Where a generator writes. Each one writes its files at fixed paths in the repository
(assets/scenes/..., assets/textures/..., packaging/icons/...); given `--out DIR` it writes them at
the same paths under DIR instead. That is how tools/tests/test_generated.py regenerates everything
into a temporary folder and compares it with the files in the repository."""
import argparse
import os

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def root(description):
    """The folder to write under, from the command line: the repository unless `--out DIR` is given."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", metavar="DIR", default=REPOSITORY,
                        help="write the files at their paths under DIR instead of the repository")
    return os.path.abspath(parser.parse_args().out)
