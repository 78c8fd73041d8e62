# Unit cube with the checker texture on every face.
# Written by tools/make_sample_data.

8 vertices
( -0.5 -0.5 -0.5 )
( 0.5 -0.5 -0.5 )
( -0.5 0.5 -0.5 )
( 0.5 0.5 -0.5 )
( -0.5 -0.5 0.5 )
( 0.5 -0.5 0.5 )
( -0.5 0.5 0.5 )
( 0.5 0.5 0.5 )

12 triangles
( 0 2 3 0 0 0 1 0 1 1 )
( 0 3 1 0 0 0 1 1 0 1 )
( 4 5 7 0 0 0 1 0 1 1 )
( 4 7 6 0 0 0 1 1 0 1 )
( 0 1 5 0 0 0 1 0 1 1 )
( 0 5 4 0 0 0 1 1 0 1 )
( 2 6 7 0 0 0 1 0 1 1 )
( 2 7 3 0 0 0 1 1 0 1 )
( 0 4 6 0 0 0 1 0 1 1 )
( 0 6 2 0 0 0 1 1 0 1 )
( 1 3 7 0 0 0 1 0 1 1 )
( 1 7 5 0 0 0 1 1 0 1 )

1 materials
color 0 ( 1 1 1 )
texture 0 ( "checker.png" )
