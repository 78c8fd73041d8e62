# Floor slab 20 x 20 x 1 whose top face is at z = 0.
# Written by tools/make_sample_data.

8 vertices
( -10 -10 -1 )
( 10 -10 -1 )
( -10 10 -1 )
( 10 10 -1 )
( -10 -10 0 )
( 10 -10 0 )
( -10 10 0 )
( 10 10 0 )

12 triangles
( 0 2 3 0 )
( 0 3 1 0 )
( 4 5 7 0 )
( 4 7 6 0 )
( 0 1 5 0 )
( 0 5 4 0 )
( 2 6 7 0 )
( 2 7 3 0 )
( 0 4 6 0 )
( 0 6 2 0 )
( 1 3 7 0 )
( 1 7 5 0 )

1 materials
color 0 ( 0.55 0.6 0.55 )
