"""Tests of the generators in tools/ as a whole."""
